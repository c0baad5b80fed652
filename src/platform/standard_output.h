// Standard output as the operating system gives it. Only StdoutConsole uses it.
#pragma once

#include <cstddef>

namespace rollcard::standard_output {

bool IsTerminal();

// Writes all of `data`, each "\n" as the platform's line end. Returns 0 or the error number of the failed call.
int Write(const char* data, std::size_t size);

}  // namespace rollcard::standard_output
