#include "platform/console.h"

#include <cstring>

#include "platform/standard_output.h"

namespace rollcard {

void Console::ShowProgress() {
  static constexpr char kSteps[] = {'|', '/', '-', '\\'};
  const char step[] = {kSteps[progressCount_ % 4], '\b'};
  ++progressCount_;  // unsigned: wraps at a multiple of 4, so the sequence never skips
  Write(std::string_view(step, sizeof step));
}

namespace {

// A buffer of our own, so that writing the last message never needs memory, even when memory has run out.
char stdoutBuffer[1 << 16];

}  // namespace

StdoutConsole::StdoutConsole() : terminal_(standard_output::IsTerminal()) {}

StdoutConsole::~StdoutConsole() { Flush(); }

void StdoutConsole::Write(std::string_view text) {
  if (terminal_) {
    Send(text.data(), text.size());
    return;
  }
  while (!text.empty()) {
    if (used_ == sizeof stdoutBuffer) Flush();
    std::size_t take = std::min(text.size(), sizeof stdoutBuffer - used_);
    std::memcpy(stdoutBuffer + used_, text.data(), take);
    used_ += take;
    text.remove_prefix(take);
  }
}

int StdoutConsole::Flush() {
  Send(stdoutBuffer, used_);
  used_ = 0;
  return error_;
}

void StdoutConsole::Send(const char* data, std::size_t size) {
  // After the first failure the rest is dropped: the reader has gone or the device is full.
  if (size == 0 || error_ != 0) return;
  error_ = standard_output::Write(data, size);
}

}  // namespace rollcard
