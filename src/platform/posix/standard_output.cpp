#include "platform/standard_output.h"

#include <unistd.h>

#include <cerrno>

namespace rollcard::standard_output {

bool IsTerminal() { return isatty(STDOUT_FILENO) == 1; }

int WriteSome(const char* data, std::size_t size, std::size_t& written) {
  ssize_t n;
  do {
    n = ::write(STDOUT_FILENO, data, size);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return errno;
  if (n == 0) return EIO;
  written = static_cast<std::size_t>(n);
  return 0;
}

}  // namespace rollcard::standard_output
