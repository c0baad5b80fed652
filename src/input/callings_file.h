// The optional callings file: one fixed-width line per calling, naming its holder by member number.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "model/stake.h"
#include "platform/console.h"
#include "platform/files.h"

namespace rollcard {

inline constexpr const char* kCallingsPath = "ORGOUT.DAT";
// Longest line piece read, LF included; the rest of a longer line is decoded as a line of its own.
inline constexpr std::size_t kCallingsLineMax = 322;

// The calling of one line (without its LF); its texts are views into the line.
Calling DecodeCalling(std::string_view line);

// Attaches each calling of ORGOUT.DAT in `folder` ("" or a path ending in its separator), in file order, to the
// member that holds its member number (the first household of the list that has one, a head before the others)
// and reports the rest as unmatched, which are kept too, for the callings list. Every failure is told on
// `console`; the run goes on. Returns whether the file was read to its end.
bool ReadCallings(StakeBuilder& builder, Files& files, Console& console, const std::string& folder = {});

}  // namespace rollcard
