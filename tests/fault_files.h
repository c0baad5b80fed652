// Files that pass every call on to the system's, except the one a test chooses to fail: the n-th call of a
// kind, with any error number. Reads and writes can also be made short, to check that nothing relies on
// getting all it asked for.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>

#include "platform/files.h"

namespace rollcard::test {

class FaultyFiles : public Files {
 public:
  enum Call { kOpenForReading, kRead, kCreate, kWrite, kSync, kClose, kCallKinds };

  explicit FaultyFiles(Files& real = SystemFiles()) : real_(real) {}

  // Fails the `n`-th call of `call` (counted from 1 over the object's life) with `error`; 0 fails none.
  void FailAt(Call call, long n, int error) {
    failAt_[call] = n;
    error_[call] = error;
  }
  // Each read and write passes on at most half of what it is given (at least one byte).
  void ShortTransfers(bool on) { short_ = on; }
  // Bytes collected before each write call; small values give many write calls.
  void SetWriteBufferSize(std::size_t size) { writeBufferSize_ = size; }

  long Count(Call call) const { return count_[call]; }

  int OpenForReading(const std::string& path, std::unique_ptr<InputFile>& file) override;
  int Create(const std::string& path, std::unique_ptr<OutputFile>& file) override;
  std::size_t WriteBufferSize() const override { return writeBufferSize_; }

  // Counts the call; its injected error number, or 0 when it is to go through.
  int Next(Call call) { return ++count_[call] == failAt_[call] ? error_[call] : 0; }
  std::size_t Shorten(std::size_t size) const { return short_ && size > 1 ? size / 2 : size; }

 private:
  Files& real_;
  std::array<long, kCallKinds> count_{};
  std::array<long, kCallKinds> failAt_{};
  std::array<int, kCallKinds> error_{};
  bool short_ = false;
  std::size_t writeBufferSize_ = std::size_t{1} << 16;
};

}  // namespace rollcard::test
