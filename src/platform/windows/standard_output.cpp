#include "platform/standard_output.h"

#include <io.h>
#include <windows.h>

#include <cerrno>
#include <climits>

namespace rollcard::standard_output {

namespace {
constexpr int kStdout = 1;
}  // namespace

// A console, not merely a character device: _isatty also says yes for NUL, which would make every spinner step
// a call of its own.
bool IsTerminal() {
  DWORD mode = 0;
  return _isatty(kStdout) != 0 && GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

// Descriptor 1 is in the C runtime's text mode, which writes each "\n" as CR LF.
int WriteSome(const char* data, std::size_t size, std::size_t& written) {
  const unsigned chunk = size > INT_MAX / 2 ? INT_MAX / 2 : static_cast<unsigned>(size);
  const int n = _write(kStdout, data, chunk);
  if (n < 0) return errno;
  if (n == 0) return EIO;
  written = static_cast<std::size_t>(n);
  return 0;
}

}  // namespace rollcard::standard_output
