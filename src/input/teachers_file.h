// The optional teachers file: one fixed-width line per home or visiting teaching assignment, naming the taught
// member by household number and position.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "model/stake.h"
#include "platform/console.h"
#include "platform/files.h"

namespace rollcard {

inline constexpr const char* kTeachersPath = "HTVTOUT.DAT";
// Longest line piece read, LF included; the rest of a longer line is decoded as a line of its own.
inline constexpr std::size_t kTeachersLineMax = 579;

// The assignment of one line (without its LF); its texts are views into the line.
TeachingAssignment DecodeAssignment(std::string_view line);

// Attaches each assignment of HTVTOUT.DAT in `folder` ("" or a path ending in its separator), in file order,
// to the member at its position in the first household of the list with its household number, whatever the
// unit, and reports the rest as unmatched, which are kept too, for the teaching routes. Every failure is told on
// `console`; the run goes on. Returns whether the file was read to its end.
bool ReadTeachers(StakeBuilder& builder, Files& files, Console& console, const std::string& folder = {});

}  // namespace rollcard
