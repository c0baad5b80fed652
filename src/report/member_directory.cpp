#include "report/member_directory.h"

#include <cstdint>
#include <vector>

#include "platform/replacement_file.h"
#include "report/household_block.h"
#include "report/html_page.h"
#include "report/report_file.h"
#include "report/shared_page.h"
#include "report/unit_sections.h"

namespace rollcard {

namespace {

// Two columns on paper and on a wide screen, one on a narrow one; a household is never split.
constexpr std::string_view kDirectoryStyle =
    ".households { column-gap: 9mm; }\r\n"
    "@media print { .households { columns: 2; } }\r\n"
    "@media screen and (min-width: 40em) { .households { columns: 2; } }\r\n"
    ".household { break-inside: avoid; margin: 0 0 0.9em; }\r\n"
    ".household h3 { font-size: 11pt; margin: 0 0 0.1em; }\r\n"
    ".household p { margin: 0; }\r\n"
    ".household ul { list-style: none; margin: 0.2em 0 0; padding: 0 0 0 1em; }\r\n"
    ".household li { display: flex; justify-content: space-between; gap: 1em; }\r\n";

}  // namespace

void WriteDirectoryBlock(const Stake& stake, const Household& household, bool includeSensitive, std::string& out) {
  const std::span<const Member> heads = stake.WrittenHeads(household);
  if (heads.empty()) return;
  const std::string_view surname = ListedSurname(stake, household);
  out.append("<div class=\"household\">").append(kLineEnd).append("<h3>");
  AppendHouseholdHeading(out, stake, household);
  out.append("</h3>").append(kLineEnd);
  AppendContactLines(household, out);
  out.append("<ul>").append(kLineEnd);
  for (const Member& head : heads) AppendDirectoryMember(out, head, surname, includeSensitive);
  for (const Member& other : stake.Others(household)) AppendDirectoryMember(out, other, surname, includeSensitive);
  out.append("</ul>").append(kLineEnd).append("</div>").append(kLineEnd);
}

void WriteMemberDirectory(const Stake& stake, const WithheldHouseholds& withheld, Files& files, const std::string& path,
                          bool includeSensitive, const Date& today, Console& console) {
  SharedPage page(stake, withheld, files, path, {"Writing member directory (HTML) report to: ", "", includeSensitive},
                  console);
  const std::vector<UnitSection> sections = page.Units();
  const std::vector<std::string> names = NamesOf(sections);
  AppendPageStart(page.out(), {"Member directory", names, names, kDirectoryStyle, today});
  for (std::size_t s = 0; s < sections.size(); ++s) {
    AppendSectionStart(page.out(), s, sections[s].name);
    page.out().append("<div class=\"households\">").append(kLineEnd);
    // Withheld households leave no trace; their steps come with the others'.
    for (std::uint32_t index : sections[s].households) {
      if (page.Withholds(index)) continue;
      page.Household(
          [&](std::string& out) { WriteDirectoryBlock(stake, stake.households()[index], includeSensitive, out); });
    }
    page.out().append("</div>").append(kLineEnd);
    AppendSectionEnd(page.out());
  }
  page.Commit();
}

}  // namespace rollcard
