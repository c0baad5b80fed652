#include "platform/console.h"

#include <cstring>

#include "platform/standard_output.h"

namespace rollcard {

void Console::ShowProgress() {
  static constexpr char kSteps[] = {'|', '/', '-', '\\'};
  const char step[] = {kSteps[progressCount_ % 4], '\b'};
  ++progressCount_;  // unsigned: wraps at a multiple of 4, so the sequence never skips
  WriteStep(std::string_view(step, sizeof step));
}

std::string QuotedOnConsole(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F) c = '?';
  }
  return shown;
}

namespace {

// A buffer of our own, so that writing the last message never needs memory, even when memory has run out.
char stdoutBuffer[1 << 16];

}  // namespace

StdoutConsole::StdoutConsole() : StdoutConsole(standard_output::IsTerminal()) {}

StdoutConsole::StdoutConsole(bool terminal) : terminal_(terminal) {}

StdoutConsole::~StdoutConsole() { SendBuffer(); }

void StdoutConsole::Write(std::string_view text) {
  Append(text);
  if (terminal_) SendBuffer();
}

void StdoutConsole::WriteStep(std::string_view step) {
  Append(step);
  if (!terminal_) return;
  // The clock is read every step; it costs far less than the system call it saves.
  const auto now = Now();
  if (now - lastSent_ >= kStepInterval) SendBuffer();
}

void StdoutConsole::Append(std::string_view text) {
  while (!text.empty()) {
    if (used_ == sizeof stdoutBuffer) SendBuffer();
    std::size_t take = std::min(text.size(), sizeof stdoutBuffer - used_);
    std::memcpy(stdoutBuffer + used_, text.data(), take);
    used_ += take;
    text.remove_prefix(take);
  }
}

int StdoutConsole::Flush() {
  SendBuffer();
  return error_;
}

ConsoleWindowFacts StdoutConsole::WindowFacts() const { return console_window::Observe(); }

void StdoutConsole::WaitForEnter(int exitStatus) { console_window::WaitForEnter(exitStatus); }

void StdoutConsole::SendBuffer() {
  // After the first failure the rest is dropped: the reader has gone or the device is full.
  if (used_ > 0 && error_ == 0) error_ = Send(stdoutBuffer, used_);
  used_ = 0;
  lastSent_ = Now();
}

int StdoutConsole::Send(const char* data, std::size_t size) {
  while (size > 0) {
    std::size_t written = 0;
    if (int error = standard_output::WriteSome(data, size, written)) return error;
    data += written;
    size -= written;
  }
  return 0;
}

}  // namespace rollcard
