// Standard output as the operating system gives it. Only StdoutConsole uses it.
#pragma once

#include <cstddef>

namespace rollcard::standard_output {

bool IsTerminal();

// One write of some of `data`, each "\n" as the platform's line end: sets `written` (at least one byte when it
// succeeds) and returns 0, or the error number. An interrupted call is asked again here.
int WriteSome(const char* data, std::size_t size, std::size_t& written);

}  // namespace rollcard::standard_output
