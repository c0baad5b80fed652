#include "report/family_report.h"

#include "model/surname.h"
#include "platform/text_writer.h"
#include "report/month.h"
#include "report/report_file.h"

namespace rollcard {

void WriteFamilyReport(const STAKE& stake, Files& files, const std::string& path, Console& console) {
  WriteReport(stake, files, path, {"Writing family report to: ", ""}, console, WriteFamilyBlock);
}

void WriteFamilyBlock(const STAKE& stake, const FAMILY& family, std::string& out) {
  std::span<const PERSON> heads = stake.Heads(family);
  if (heads.empty()) return;
  out.append(family.surname).append("<Center>").append(family.address).append("<Right>").append(family.phone);
  out.append(kLineEnd);
  // Heads after the second are written nowhere.
  for (std::size_t i = 0; i < heads.size() && i < 2; ++i) WriteFamilyLine(heads[i], true, family.surname, out);
  for (const PERSON& other : stake.Others(family)) WriteFamilyLine(other, false, family.surname, out);
  out.append(kLineEnd);
}

void WriteFamilyLine(const PERSON& person, bool head, std::string_view familySurname, std::string& out) {
  out.append(head ? "\t" : "\t\t");
  out.append(person.givenName());
  if (CompareSurnames(person.surname(), familySurname) != 0) out.append(" (").append(person.surname()).append(")");
  out.append("\t").append(CharText(person.sex));
  if (person.birthDay != 0) {
    out.push_back('\t');
    AppendInt(out, person.birthDay);
    out.push_back(' ');
    out.append(MonthAbbrev(person.birthMonth));
    // Children show their full birth date and age; heads and adults only their birthday.
    if (!head && person.age <= 20) {
      out.push_back(' ');
      AppendInt(out, person.birthYear);
      if (person.age > 0) {
        out.push_back('\t');
        AppendInt(out, person.age);
      }
    }
  }
  out.append(kLineEnd);
}

}  // namespace rollcard
