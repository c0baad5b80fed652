#include "report/family_report.h"

#include "platform/replacement_file.h"
#include "report/audience.h"
#include "report/month.h"
#include "report/note.h"
#include "report/report_file.h"

namespace rollcard {

namespace {

// The report's text as the export holds it.
struct PlainOut {
  std::string& out;
  void Text(std::string_view text) { out.append(text); }
  void Literal(std::string_view text) { out.append(text); }
};

// One member line: one leading tab for a head, two for another member.
void WriteFamilyLine(const Member& member, bool head, std::string_view householdSurname, std::string& out) {
  out.append(head ? "\t" : "\t\t");
  PlainOut name{out};
  note::NameInHousehold(member, householdSurname, name);
  out.append("\t").append(CharText(member.sex));
  if (member.birthDay != 0) {
    out.push_back('\t');
    AppendInt(out, member.birthDay);
    out.push_back(' ');
    out.append(MonthAbbrev(member.birthMonth));
    if (ShowsFullBirthDate(member, head, false)) {
      out.push_back(' ');
      AppendInt(out, member.birthYear);
      if (member.age > 0) {
        out.push_back('\t');
        AppendInt(out, member.age);
      }
    }
  }
  out.append(kLineEnd);
}

}  // namespace

void WriteFamilyReport(const Stake& stake, Files& files, const std::string& path, Console& console) {
  WriteReport(stake, files, path, {"Writing family report to: ", ""}, console, WriteFamilyBlock);
}

void WriteFamilyBlock(const Stake& stake, const Household& household, std::string& out) {
  std::span<const Member> heads = stake.WrittenHeads(household);
  if (heads.empty()) return;
  out.append(household.surname).append("<Center>").append(household.address).append("<Right>").append(household.phone);
  out.append(kLineEnd);
  for (const Member& head : heads) WriteFamilyLine(head, true, household.surname, out);
  for (const Member& other : stake.Others(household)) WriteFamilyLine(other, false, household.surname, out);
  out.append(kLineEnd);
}

}  // namespace rollcard
