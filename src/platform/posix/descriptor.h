// The two transfers on a descriptor that the program makes, each asked again while a signal interrupts it.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace rollcard::posix {

// Reads up to `size` bytes: 0 or the error number; `got` is 0 at the end of the file.
inline int ReadSome(int fd, char* data, std::size_t size, std::size_t& got) {
  ssize_t n;
  do {
    n = ::read(fd, data, size);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return errno;
  got = static_cast<std::size_t>(n);
  return 0;
}

// Writes some of `data`, at least one byte when it succeeds: 0 or the error number, EIO for a write of nothing.
inline int WriteSome(int fd, const char* data, std::size_t size, std::size_t& written) {
  ssize_t n;
  do {
    n = ::write(fd, data, size);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return errno;
  if (n == 0) return EIO;
  written = static_cast<std::size_t>(n);
  return 0;
}

}  // namespace rollcard::posix
