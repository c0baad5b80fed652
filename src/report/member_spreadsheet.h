// The member spreadsheet: an Excel workbook with one row per member that the contact list writes, in its order,
// on the sheet "Members", and one row per household on "Households", for sorting and filtering. Dates are date
// cells and numbers number cells, every other value a text cell in UTF-8, so that the file opens the same in
// every locale. The XLSX library makes the workbook in a temporary file beside the report, whose bytes then
// become the report whole or not at all, as every report does.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "model/stake.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"

namespace rollcard {

// One cell of a row: nothing, a text (converted to UTF-8), a number or a calendar date.
struct SheetCell {
  enum class Kind { Empty, Text, Number, Date };
  Kind kind = Kind::Empty;
  std::string text;
  int number = 0;
  Date date;

  friend bool operator==(const SheetCell&, const SheetCell&) = default;
};

using SheetRow = std::vector<SheetCell>;

// Rows below the header that one sheet holds; past them the rows go on on "Members (2)", and so on.
inline constexpr std::size_t kSheetRows = 1048575;

// The header rows, the sensitive columns at the end with `includeSensitive`.
std::vector<std::string> MemberHeaders(bool includeSensitive);
std::vector<std::string> HouseholdHeaders();

// Appends a row for each member of the household that the contact list writes (none when it has no head).
void AppendMemberRows(const Stake& stake, const Household& household, bool includeSensitive,
                      std::vector<SheetRow>& rows);

// The household's row; the household must have a head.
SheetRow HouseholdRow(const Stake& stake, const Household& household);

// Writes the workbook to `path`, its properties dated `today`, each sheet holding at most `sheetRows` rows
// below its header. Throws FileError: Open when the workbook cannot be started, Write when it cannot be
// finished; std::bad_alloc when the library runs out of memory.
void WriteMemberSpreadsheet(const Stake& stake, Files& files, const std::string& path, bool includeSensitive,
                            const Date& today, Console& console, std::size_t sheetRows = kSheetRows);

}  // namespace rollcard
