// The optional ROLLCARD.INI in the export folder, kept by the clerk in an editor such as Notepad (any line end,
// a byte order mark, UTF-16: edited_text.h). Each line is "key = value", keys in any letter case and blanks
// around keys and values free; blank lines and lines that start with ";" or "#" are comments. Every key has one
// row in the reader's table, which says what its value may be and which setting it sets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "model/label_sheets.h"
#include "model/stake.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/folders.h"

namespace rollcard {

inline constexpr const char* kSettingsPath = "ROLLCARD.INI";
// Longest line read, LF included; the rest of a longer line is passed over, and the line is told as ignored.
inline constexpr std::size_t kSettingsLineMax = 1023;

struct Settings {
  // label sheet = 5160, first label = 7 (a part-used sheet's first free place), label order = postal code or
  // surname, label outlines = yes
  LabelSettings labels;
  // units = 1234, 5678: the only units, by number, that the shared pages show, in the file's order; none given,
  // every unit.
  std::vector<std::int32_t> units;
};

// Applies one line (without its LF) to `settings`: true for a comment or a known key with a good value, false
// for a line to tell as ignored, which changes nothing.
bool ApplySettingsLine(std::string_view line, Settings& settings);

// The settings that ROLLCARD.INI gives for `stake`'s export, the defaults for what it does not. Each line that is
// neither a comment nor a known key with a good value is told, quoted for the console, as "  Ignored line 3 of
// ROLLCARD.INI: [colour = red]", and so are a first label past the end of the chosen sheet and a units line
// that names a unit that no household of `stake` is in (a mistyped number would leave the pages empty): such a
// line changes nothing. Nothing at that name (as `folders` sees it) says nothing. A file that is there and
// cannot be opened or read is told with its error line, and the run goes on with the defaults.
Settings ReadSettings(Files& files, Folders& folders, const Stake& stake, Console& console);

}  // namespace rollcard
