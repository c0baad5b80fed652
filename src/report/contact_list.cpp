#include "report/contact_list.h"

#include "platform/text_writer.h"
#include "report/note.h"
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

// The Note inside its quoted value: texts with their quotes doubled, CR LF line breaks.
struct CsvNote {
  std::string& out;
  void Text(std::string_view text) { AppendText(out, text); }
  void Literal(std::string_view text) { out.append(text); }
  void Break() { out.append(kLineEnd); }
};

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
  CsvNote names{out};
  note::GivenNames(heads, names);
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
  CsvNote note{out};
  note::Entries(stake, family, includeSensitive, note);
  out.append("\", \"1\"").append(kLineEnd);
}

void WriteContactEntry(const STAKE& stake, const PERSON& person, bool head, std::string_view familySurname,
                       bool includeSensitive, std::string& out) {
  CsvNote note{out};
  note::Entry(stake, person, head, familySurname, includeSensitive, note);
}

void WriteCallingLine(const CALLING& calling, std::string& out) {
  CsvNote note{out};
  note::CallingLine(calling, note);
}

void WriteTeachingLines(const TEACHERS& teachers, std::string& out) {
  CsvNote note{out};
  note::TeachingLines(teachers, note);
}

}  // namespace rollcard
