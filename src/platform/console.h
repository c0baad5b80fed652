// Everything the program says goes through one Console: messages, counts and the progress spinner. The
// program has one Console for its whole life, so the spinner runs on from phase to phase; tests use their own.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console_window.h"

namespace rollcard {

class Console {
 public:
  virtual ~Console() = default;

  virtual void Write(std::string_view text) = 0;

  // Sends on whatever is still collected. Returns 0, or the error number of the first write that failed in
  // the console's life: a console that fails never stops the run, it is only told at the end.
  virtual int Flush() { return 0; }

  // One spinner step: "|", "/", "-" or "\\" in turn, each followed by a backspace. The count is never reset.
  void ShowProgress();

  // The facts of the console window that decide whether the run waits for Enter at its end
  // (console_window.h); a console that is no window has none.
  virtual ConsoleWindowFacts WindowFacts() const { return {}; }

  // Waits for Enter on the console window, as console_window::WaitForEnter does.
  virtual void WaitForEnter(int /*exitStatus*/) {}

 protected:
  // Where a spinner step goes; a console may collect steps rather than send each at once.
  virtual void WriteStep(std::string_view step) { Write(step); }

 private:
  std::uint32_t progressCount_ = 0;
};

// A text that a console line quotes from a file, or a name found in a folder, as the console shows it: each
// control byte but TAB (below 0x20, and DEL) becomes "?", so that what a file holds can neither move the cursor,
// clear the screen nor retitle the window. Every other byte stays as it is.
std::string QuotedOnConsole(std::string_view text);

// Standard output, fully buffered when it is redirected. On a terminal every message goes out at once (a line
// end, or an announcement before a phase that may wait on a file), but spinner steps are collected and sent at
// most every kStepInterval, so that a person sees the same animation without a system call per step. The bytes
// are the same either way. Each "\n" reaches it as the platform's own line end.
class StdoutConsole : public Console {
 public:
  static constexpr std::chrono::milliseconds kStepInterval{50};

  StdoutConsole();
  ~StdoutConsole() override;
  StdoutConsole(const StdoutConsole&) = delete;
  StdoutConsole& operator=(const StdoutConsole&) = delete;

  void Write(std::string_view text) override;
  int Flush() override;
  ConsoleWindowFacts WindowFacts() const override;
  void WaitForEnter(int exitStatus) override;

 protected:
  // For tests: a console that is or is not a terminal, sending through Send and reading the time from Now.
  explicit StdoutConsole(bool terminal);
  void WriteStep(std::string_view step) override;
  virtual int Send(const char* data, std::size_t size);
  virtual std::chrono::steady_clock::time_point Now() const { return std::chrono::steady_clock::now(); }

 private:
  void Append(std::string_view text);
  void SendBuffer();

  bool terminal_;
  std::size_t used_ = 0;
  int error_ = 0;
  std::chrono::steady_clock::time_point lastSent_{};
};

}  // namespace rollcard
