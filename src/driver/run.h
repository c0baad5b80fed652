// One run of the program: options, the membership file and the optional files, the sort, one report.
#pragma once

#include <string>
#include <vector>

#include "driver/console.h"
#include "model/date.h"

namespace rollcard {

// Runs with the arguments after the program's name, in the current directory, ages computed on `today`.
// Returns the exit status: 0, or the error number of a file that could not be opened, read or written
// (membership file or report), or 12 when memory ran out.
int Run(const std::vector<std::string>& args, Console& console, const Date& today);

}  // namespace rollcard
