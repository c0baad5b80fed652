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

// Three columns on paper and on a wide screen, two on a middling one, one on a narrow one; a household is never
// split. On paper the blocks stand in the one cell of a table whose head row names the unit at the top of every
// page, which the browsers repeat also where they draw no margin boxes; the columns run on across the pages.
// Each member's birthday follows the name.
constexpr std::string_view kDirectoryStyle =
    "table.directory { margin: 0; }\r\n"
    "table.directory tr { break-inside: auto; }\r\n"
    "table.directory td { border: none; padding: 0; }\r\n"
    ".households { column-gap: 6mm; }\r\n"
    "@media print { .households { columns: 3; font-size: 9pt; line-height: 1.25; } }\r\n"
    "@media screen and (min-width: 40em) { .households { columns: 2; } }\r\n"
    "@media screen and (min-width: 60em) { .households { columns: 3; } }\r\n"
    ".household { break-inside: avoid; margin: 0 0 0.7em; }\r\n"
    ".household h3 { font-size: 10pt; margin: 0 0 0.05em; }\r\n"
    ".household p { margin: 0; }\r\n"
    ".household ul { list-style: none; margin: 0.1em 0 0; padding: 0 0 0 0.8em; }\r\n"
    ".household li > .nowrap { margin-left: 0.3em; }\r\n";

}  // namespace

void WriteDirectoryBlock(const Stake& stake, const Household& household, bool includeSensitive, std::string& out) {
  if (stake.WrittenHeads(household).empty()) return;
  out.append("<div class=\"household\">").append(kLineEnd).append("<h3>");
  AppendHouseholdHeading(out, stake, household);
  out.append("</h3>").append(kLineEnd);
  AppendContactLines(household, out);
  AppendMemberList(out, stake, household, includeSensitive);
  out.append("</div>").append(kLineEnd);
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
    AppendUnitFrameStart(page.out(), "directory", sections[s].name);
    page.out().append("<div class=\"households\">").append(kLineEnd);
    // Withheld households leave no trace; their steps come with the others'.
    for (std::uint32_t index : sections[s].households) {
      if (page.Withholds(index)) continue;
      page.Household(
          [&](std::string& out) { WriteDirectoryBlock(stake, stake.households()[index], includeSensitive, out); });
    }
    page.out().append("</div>").append(kLineEnd);
    AppendUnitFrameEnd(page.out());
    AppendSectionEnd(page.out());
  }
  page.Commit();
}

}  // namespace rollcard
