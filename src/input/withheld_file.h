// The optional WITHHELD.TXT, kept by the clerk: the households to leave out of the lists that are shared. One
// household a line, as a household number, or a unit number, a TAB (or blanks) and a household number; blank
// lines and lines that start with "#" are comments, and a "#" after a number starts a comment too. It may be
// saved as UTF-16 with a byte order mark (edited_text.h); a UTF-8 byte order mark at the start is passed over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/withheld.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/folders.h"

namespace rollcard {

inline constexpr const char* kWithheldPath = "WITHHELD.TXT";
// Longest line read, LF included; the rest of a longer line is passed over, so that the tail of a long comment
// never names a household.
inline constexpr std::size_t kWithheldLineMax = 1023;

// What one line says (without its LF).
struct WithheldLine {
  enum class Kind { Comment, HouseholdNumber, UnitAndHousehold, NotANumber };
  Kind kind = Kind::Comment;
  std::int32_t unitNumber = 0;
  std::int32_t householdNumber = 0;
};
WithheldLine DecodeWithheldLine(std::string_view line);

// The households that WITHHELD.TXT names; each line that is not a number is told, in UTF-8 and with its control
// bytes as "?": "  Ignored line 3 of WITHHELD.TXT: [Miller]". Nothing at that name (as `folders` sees it)
// withholds nothing and says nothing. Anything there that cannot be opened or read, a link whose target is gone
// among them, throws FileError, and so does a file that was not saved as text (EILSEQ): a shared list must not
// go out without the households that asked to be left out.
WithheldHouseholds ReadWithheld(Files& files, Folders& folders, Console& console);

}  // namespace rollcard
