#include "report/contact_list.h"

#include "model/surname.h"
#include "report/month.h"
#include "report/report_file.h"

namespace rollcard {

namespace {

// Text inside a quoted value: a double quote is doubled so that importers read the record whole.
void AppendText(std::string& out, std::string_view text) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '"') continue;
    out.append(text, start, i + 1 - start);
    out.push_back('"');
    start = i + 1;
  }
  out.append(text, start);
}

// ", \"value\"": the separator and one quoted column.
void AppendColumn(std::string& out, std::string_view value) {
  out.append(", \"");
  AppendText(out, value);
  out.push_back('"');
}

// "%02d": at least two characters, a leading zero for 0 to 9.
void AppendTwoDigits(std::string& out, int value) {
  if (value >= 0 && value < 10) out.push_back('0');
  AppendInt(out, value);
}

}  // namespace

void WriteContactList(const STAKE& stake, Files& files, const std::string& path, bool includeSensitive,
                      Console& console) {
  std::string header;
  WriteContactHeader(includeSensitive, header);
  WriteReport(
      stake, files, path, {"Writing comma separated values (Pilot) report to: ", header, includeSensitive}, console,
      [includeSensitive](const FAMILY& family, std::string& out) { WriteContactRow(family, includeSensitive, out); });
}

void WriteContactHeader(bool includeSensitive, std::string& out) {
  out.append("\"Last name\", \"First name\", \"Unit#\", \"Address\", \"City\", \"Zip\", \"Home phone\", ");
  if (includeSensitive) {
    out.append("\"Married\", \"Spouse is member\", \"Sealed to spouse\", \"Sealed to prior spouse\", ");
  }
  out.append("\"Note\", \"Private\"\n");
}

void WriteContactRow(const FAMILY& family, bool includeSensitive, std::string& out) {
  if (family.heads.empty()) return;
  const PERSON& first = family.heads[0];
  // Heads after the second are written nowhere.
  const PERSON* second = family.heads.size() > 1 ? &family.heads[1] : nullptr;

  out.push_back('"');
  AppendText(out, family.surname);
  out.append("\", \"");
  AppendText(out, first.givenName);
  if (second) {
    out.append(" & ");
    AppendText(out, second->givenName);
  }
  out.push_back('"');
  for (const std::string* value : {&family.unitName, &family.address, &family.city, &family.zip, &family.phone}) {
    AppendColumn(out, *value);
  }
  if (includeSensitive) {
    // The position-1 member whenever there is one, as heads ascend by position.
    const PERSON& flags = (first.position != 1 && second) ? *second : first;
    for (const std::string* value :
         {&flags.married, &flags.spouseIsMember, &flags.sealedToSpouse, &flags.sealedToPriorSpouse}) {
      AppendColumn(out, *value);
    }
  }
  out.append(",\"");
  WriteContactEntry(first, true, family.surname, includeSensitive, out);
  if (second) WriteContactEntry(*second, true, family.surname, includeSensitive, out);
  for (const PERSON& other : family.others) WriteContactEntry(other, false, family.surname, includeSensitive, out);
  out.append("\", \"1\"\n");
}

void WriteContactEntry(const PERSON& person, bool head, std::string_view familySurname, bool includeSensitive,
                       std::string& out) {
  AppendText(out, person.givenName);
  if (CompareSurnames(person.surname, familySurname) != 0) {
    out.append(" (");
    AppendText(out, person.surname);
    out.push_back(')');
  }
  out.append(", ");
  AppendText(out, person.sex);

  if (person.birthDay != 0) {
    // Adults and heads show only their birthday unless sensitive information is wanted.
    bool fullDate = includeSensitive || (!head && person.age <= 20);
    out.append(", ");
    AppendTwoDigits(out, person.birthDay);
    out.append(MonthAbbrev(person.birthMonth));
    if (fullDate) {
      AppendInt(out, person.birthYear);
      if (person.age > 0) {
        out.append(", ");
        AppendInt(out, person.age);
      }
    }
  }
  if (includeSensitive) {
    out.append(", ");
    AppendText(out, person.statusFlag);
  }

  for (const CALLING& calling : person.callings) WriteCallingLine(calling, out);
  for (const TEACHERS& teachers : person.teachers) WriteTeachingLines(teachers, out);
  out.push_back('\n');
}

void WriteCallingLine(const CALLING& calling, std::string& out) {
  std::string_view date = calling.callingDate;
  out.append("\n  ");
  AppendText(out, calling.orgCode);
  out.push_back('-');
  AppendText(out, calling.title);
  out.append(", ");
  out.append(MonthAbbrev(calling.callingMonth));
  AppendText(out, date.substr(0, 2));
}

void WriteTeachingLines(const TEACHERS& teachers, std::string& out) {
  for (const std::string* name : {&teachers.teacher1, &teachers.teacher2}) {
    if (name->empty()) continue;
    const char kind = static_cast<char>(teachers.kind);  // H, V or whatever the file held
    out.append("\n  ");
    AppendText(out, std::string_view(&kind, 1));
    out.append("T:");
    AppendText(out, *name);
  }
}

}  // namespace rollcard
