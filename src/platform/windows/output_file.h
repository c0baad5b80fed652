// A file written through a C runtime descriptor, which it owns: reports and kept exports are written to one.
#pragma once

#include <io.h>

#include <cerrno>
#include <climits>
#include <cstddef>

#include "platform/files.h"

namespace rollcard::windows {

// Reads and writes go in pieces the C runtime's int counts can carry.
inline constexpr std::size_t kMaxChunk = INT_MAX / 2;

class OutputDescriptor : public OutputFile {
 public:
  ~OutputDescriptor() override {
    if (fd >= 0) _close(fd);
  }
  int Write(const char* data, std::size_t size, std::size_t& written) override {
    int n = _write(fd, data, static_cast<unsigned>(size < kMaxChunk ? size : kMaxChunk));
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    written = static_cast<std::size_t>(n);
    return 0;
  }
  int Sync() override { return _commit(fd) == 0 ? 0 : errno; }
  int Close() override {
    int result = _close(fd);
    fd = -1;
    return result == 0 ? 0 : errno;
  }
  int fd = -1;
};

}  // namespace rollcard::windows
