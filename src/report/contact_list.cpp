#include "report/contact_list.h"

#include "model/surname.h"
#include "platform/text_writer.h"
#include "report/month.h"
#include "report/report_file.h"

namespace rollcard {

namespace {

// Text inside a quoted value: a double quote is doubled so that importers read the record whole.
void AppendText(std::string& out, std::string_view text) {
  // Most values hold no quote at all: find them, rather than look at every byte.
  for (std::size_t quote; (quote = text.find('"')) != std::string_view::npos; text.remove_prefix(quote + 1)) {
    out.append(text.substr(0, quote + 1)).push_back('"');
  }
  out.append(text);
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
  WriteReport(stake, files, path, {"Writing comma separated values (Pilot) report to: ", header, includeSensitive},
              console, [includeSensitive](const STAKE& stake, const FAMILY& family, std::string& out) {
                WriteContactRow(stake, family, includeSensitive, out);
              });
}

void WriteContactHeader(bool includeSensitive, std::string& out) {
  out.append("\"Last name\", \"First name\", \"Unit#\", \"Address\", \"City\", \"Zip\", \"Home phone\", ");
  if (includeSensitive) {
    out.append("\"Married\", \"Spouse is member\", \"Sealed to spouse\", \"Sealed to prior spouse\", ");
  }
  out.append("\"Note\", \"Private\"").append(kLineEnd);
}

void WriteContactRow(const STAKE& stake, const FAMILY& family, bool includeSensitive, std::string& out) {
  std::span<const PERSON> heads = stake.Heads(family);
  if (heads.empty()) return;
  const PERSON& first = heads[0];
  // Heads after the second are written nowhere.
  const PERSON* second = heads.size() > 1 ? &heads[1] : nullptr;

  out.push_back('"');
  AppendText(out, family.surname);
  out.append("\", \"");
  AppendText(out, first.givenName);
  if (second) {
    out.append(" & ");
    AppendText(out, second->givenName);
  }
  out.push_back('"');
  for (std::string_view value : {family.unitName, family.address, family.city, family.zip, family.phone}) {
    AppendColumn(out, value);
  }
  if (includeSensitive) {
    // The position-1 member whenever there is one, as heads ascend by position.
    const PERSON& flags = (first.position != 1 && second) ? *second : first;
    for (const char* flag :
         {&flags.married, &flags.spouseIsMember, &flags.sealedToSpouse, &flags.sealedToPriorSpouse}) {
      AppendColumn(out, CharText(*flag));
    }
  }
  out.append(",\"");
  WriteContactEntry(stake, first, true, family.surname, includeSensitive, out);
  if (second) WriteContactEntry(stake, *second, true, family.surname, includeSensitive, out);
  for (const PERSON& other : stake.Others(family)) {
    WriteContactEntry(stake, other, false, family.surname, includeSensitive, out);
  }
  out.append("\", \"1\"").append(kLineEnd);
}

void WriteContactEntry(const STAKE& stake, const PERSON& person, bool head, std::string_view familySurname,
                       bool includeSensitive, std::string& out) {
  AppendText(out, person.givenName);
  if (CompareSurnames(person.surname, familySurname) != 0) {
    out.append(" (");
    AppendText(out, person.surname);
    out.push_back(')');
  }
  out.append(", ");
  AppendText(out, CharText(person.sex));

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
    AppendText(out, CharText(person.statusFlag));
  }

  for (const CALLING& calling : stake.Callings(person)) WriteCallingLine(calling, out);
  for (const TEACHERS& teachers : stake.Teachers(person)) WriteTeachingLines(teachers, out);
  out.append(kLineEnd);
}

void WriteCallingLine(const CALLING& calling, std::string& out) {
  std::string_view date = calling.callingDate;
  out.append(kLineEnd).append("  ");
  AppendText(out, calling.orgCode);
  out.push_back('-');
  AppendText(out, calling.title);
  out.append(", ");
  out.append(MonthAbbrev(calling.callingMonth));
  AppendText(out, date.substr(0, 2));
}

void WriteTeachingLines(const TEACHERS& teachers, std::string& out) {
  for (std::string_view name : {teachers.teacher1, teachers.teacher2}) {
    if (name.empty()) continue;
    const char kind = static_cast<char>(teachers.kind);  // H, V or whatever the file held
    out.append(kLineEnd).append("  ");
    AppendText(out, std::string_view(&kind, 1));
    out.append("T:");
    AppendText(out, name);
  }
}

}  // namespace rollcard
