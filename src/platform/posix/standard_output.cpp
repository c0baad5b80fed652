#include "platform/standard_output.h"

#include <unistd.h>

#include "platform/posix/descriptor.h"

namespace rollcard::standard_output {

bool IsTerminal() { return isatty(STDOUT_FILENO) == 1; }

int WriteSome(const char* data, std::size_t size, std::size_t& written) {
  return posix::WriteSome(STDOUT_FILENO, data, size, written);
}

}  // namespace rollcard::standard_output
