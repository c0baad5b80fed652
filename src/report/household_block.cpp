#include "report/household_block.h"

#include "platform/replacement_file.h"
#include "report/audience.h"
#include "report/html_page.h"
#include "report/month.h"
#include "report/note.h"
#include "report/report_file.h"

namespace rollcard {

namespace {

void AppendParagraph(std::string& out, std::string_view text) {
  if (text.empty()) return;
  out.append("<p>");
  AppendIsolated(out, text);
  out.append("</p>").append(kLineEnd);
}

}  // namespace

void AppendContactLines(const Household& household, std::string& out) {
  AppendParagraph(out, household.address);
  if (!household.city.empty() || !household.zip.empty()) {
    out.append("<p>");
    AppendCityLine(out, household);
    out.append("</p>").append(kLineEnd);
  }
  AppendParagraph(out, household.phone);
}

void AppendNameInHousehold(std::string& out, const Member& member, std::string_view listedSurname) {
  out.append("<bdi>");
  HtmlText name{out};
  note::NameInHousehold(member, listedSurname, name);
  out.append("</bdi>");
}

void AppendBirthday(std::string& out, const Member& member, bool includeSensitive) {
  if (member.birthDay == 0) return;
  AppendInt(out, member.birthDay);
  const std::string_view month = MonthAbbrev(member.birthMonth);
  if (!month.empty()) out.append(" ").append(month);
  // The year only when sensitive information is wanted, as this paper leaves the office. Heads and others alike.
  if (ShowsFullBirthDate(member, false, includeSensitive, Audience::Shared)) {
    out.push_back(' ');
    AppendInt(out, member.birthYear);
  }
}

void AppendDirectoryMember(std::string& out, const Member& member, std::string_view listedSurname,
                           bool includeSensitive) {
  out.append("<li><span>");
  AppendNameInHousehold(out, member, listedSurname);
  out.append("</span>");
  if (member.birthDay != 0) {
    out.append("<span>");
    AppendBirthday(out, member, includeSensitive);
    out.append("</span>");
  }
  out.append("</li>").append(kLineEnd);
}

}  // namespace rollcard
