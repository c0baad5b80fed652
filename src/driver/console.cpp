#include "driver/console.h"

#include <unistd.h>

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

StdoutConsole::StdoutConsole() {
  if (isatty(STDOUT_FILENO)) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
  } else {
    std::setvbuf(stdout, stdoutBuffer, _IOFBF, sizeof stdoutBuffer);
  }
}

StdoutConsole::~StdoutConsole() { std::fflush(stdout); }

void StdoutConsole::Write(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

}  // namespace rollcard
