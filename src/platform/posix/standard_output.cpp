#include "platform/standard_output.h"

#include <unistd.h>

#include <cerrno>

namespace rollcard::standard_output {

bool IsTerminal() { return isatty(STDOUT_FILENO) == 1; }

int Write(const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t written = ::write(STDOUT_FILENO, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    if (written == 0) return EIO;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

}  // namespace rollcard::standard_output
