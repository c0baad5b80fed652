// The change report: a printable page of what changed from the earlier export to this one, made with the
// member directory's template. The two exports' days and a summary of counts on the first sheet, a row for each
// unit with changes and one of the totals, a column for each part with any; then the units with changes one
// after another, in the order of the units' names, and in each the parts that are not empty, in the order of
// ChangeSection: households that moved in (with their members and birthdays, as the directory lists them) or
// out, members new or no longer listed, changed fields ("Phone: 555-0133 → 555-0199"), callings begun and
// ended, teaching assignments added and removed, and members that could not be matched. Households in
// WITHHELD.TXT are left out of both exports (WithheldInBoth), and their members are named nowhere: a calling's
// holder or a teacher shows "(withheld)".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/stake.h"
#include "model/stake_changes.h"
#include "model/withheld.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"

namespace rollcard {

// The export compared with, when one was.
struct EarlierExport {
  const Stake& stake;
  Date day;       // when its membership file was last modified
  int ofDay = 1;  // 2 and up for the second and later export of that day
};

struct ChangeReportInput {
  std::optional<EarlierExport> earlier;
  const Stake& current;
  Date currentDay;          // when the membership file was last modified
  CompareOptions compared;  // what both exports had read
  std::string notice;       // without an earlier export: why, in a sentence, for the page and the console
};

// Writes the change report to `path`, dated `today`; with `includeSensitive` birth dates are whole and the file
// is its owner's alone. The console gets the announcement, a spinner step for each household of the current
// export, "done.", and then one line for each part's count ("  3 households moved in"), the callings' and the
// teaching assignments' only when they were compared, and that of members not matched only when it is not 0;
// then the withheld households as the directory tells them. Throws FileError when the file cannot be opened or
// written.
void WriteChangeReport(const ChangeReportInput& input, const WithheldHouseholds& withheld, Files& files,
                       const std::string& path, bool includeSensitive, const Date& today, Console& console);

}  // namespace rollcard
