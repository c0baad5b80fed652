// Files that pass every call on to the system's, except the one a test chooses to fail: the n-th call of a
// kind, with any error number, or with an action of the test's own (raising a signal, running out of memory).
// Reads and writes can also be made short, to check that nothing relies on getting all it asked for.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/files.h"

namespace rollcard::test {

class FaultyFiles : public Files {
 public:
  enum Call { kOpenForReading, kRead, kCreateTemporary, kWrite, kSync, kClose, kRename, kRemove, kCallKinds };

  explicit FaultyFiles(Files& real = SystemFiles()) : real_(real) {}

  // Fails the `n`-th call of `call` (counted from 1 over the object's life) with `error`; 0 fails none.
  void FailAt(Call call, long n, int error) {
    failAt_[call] = n;
    error_[call] = error;
  }
  // Runs `action` at the start of the `n`-th call of `call`; it may throw or raise a signal.
  void ActAt(Call call, long n, std::function<void()> action) {
    actAt_[call] = n;
    action_[call] = std::move(action);
  }
  // Every read of the file at `path` fails with `error`.
  void FailReadsOf(std::string path, int error) {
    failReadsOf_ = std::move(path);
    readError_ = error;
  }
  // Each read and write passes on at most half of what it is given (at least one byte).
  void ShortTransfers(bool on) { short_ = on; }
  // Bytes collected before each write call; small values give many write calls.
  void SetWriteBufferSize(std::size_t size) { writeBufferSize_ = size; }

  long Count(Call call) const { return count_[call]; }

  int OpenForReading(const std::string& path, std::unique_ptr<InputFile>& file) override;
  int CreateTemporary(const std::string& path, bool privateFile, std::string& temporary,
                      std::unique_ptr<OutputFile>& file) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Remove(const std::string& path) override;
  void RemoveStaleTemporaries(const std::string& path, std::chrono::seconds age) override {
    real_.RemoveStaleTemporaries(path, age);
  }
  std::size_t WriteBufferSize() const override { return writeBufferSize_; }

  // Counts the call and runs its action; its injected error number, or 0 when it is to go through.
  int Next(Call call);
  std::size_t Shorten(std::size_t size) const { return short_ && size > 1 ? size / 2 : size; }

 private:
  Files& real_;
  std::array<long, kCallKinds> count_{};
  std::array<long, kCallKinds> failAt_{};
  std::array<int, kCallKinds> error_{};
  std::array<long, kCallKinds> actAt_{};
  std::array<std::function<void()>, kCallKinds> action_{};
  std::string failReadsOf_;
  int readError_ = 0;
  bool short_ = false;
  std::size_t writeBufferSize_ = std::size_t{1} << 16;
};

}  // namespace rollcard::test
