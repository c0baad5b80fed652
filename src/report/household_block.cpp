#include "report/household_block.h"

#include "platform/replacement_file.h"
#include "report/audience.h"
#include "report/html_page.h"
#include "report/month.h"
#include "report/note.h"
#include "report/report_file.h"
#include "report/unit_sections.h"

namespace rollcard {

namespace {

constexpr std::string_view kNoWrap = "<span class=\"nowrap\">";

void AppendParagraph(std::string& out, std::string_view text) {
  if (text.empty()) return;
  out.append("<p>");
  AppendIsolated(out, text);
  out.append("</p>").append(kLineEnd);
}

}  // namespace

void AppendCityAndCode(std::string& out, const Household& household) {
  out.append("<bdi>");
  AppendHtml(out, household.city);
  if (!household.zip.empty()) {
    if (!household.city.empty()) out.push_back(' ');
    out.append(kNoWrap);
    AppendHtml(out, household.zip);
    out.append("</span>");
  }
  out.append("</bdi>");
}

void AppendContactLines(const Household& household, std::string& out) {
  AppendParagraph(out, household.address);
  if (!household.city.empty() || !household.zip.empty()) {
    out.append("<p>");
    AppendCityAndCode(out, household);
    out.append("</p>").append(kLineEnd);
  }
  if (!household.phone.empty()) {
    out.append("<p>").append(kNoWrap);
    AppendIsolated(out, household.phone);
    out.append("</span></p>").append(kLineEnd);
  }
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
    out.append(" ").append(kNoWrap);
    AppendBirthday(out, member, includeSensitive);
    out.append("</span>");
  }
  out.append("</li>").append(kLineEnd);
}

void AppendMemberList(std::string& out, const Stake& stake, const Household& household, bool includeSensitive) {
  const std::string_view surname = ListedSurname(stake, household);
  out.append("<ul>").append(kLineEnd);
  for (const Member& head : stake.WrittenHeads(household)) AppendDirectoryMember(out, head, surname, includeSensitive);
  for (const Member& other : stake.Others(household)) AppendDirectoryMember(out, other, surname, includeSensitive);
  out.append("</ul>").append(kLineEnd);
}

void AppendUnitFrameStart(std::string& out, std::string_view tableClass, std::string_view unit, std::string_view part) {
  out.append("<table class=\"").append(tableClass).append("\">").append(kLineEnd);
  std::string running;
  AppendIsolated(running, unit);
  if (!part.empty()) running.append(": ").append(part);
  out.append("<thead>");
  AppendRunningRow(out, running, 1);
  out.append("</thead>").append(kLineEnd).append("<tbody><tr><td>").append(kLineEnd);
}

void AppendUnitFrameEnd(std::string& out) {
  out.append("</td></tr>").append(kLineEnd).append("</tbody>").append(kLineEnd).append("</table>").append(kLineEnd);
}

}  // namespace rollcard
