// Everything the program says goes through one Console: messages, counts and the progress spinner. The
// program has one Console for its whole life, so the spinner runs on from phase to phase; tests use their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

 private:
  std::uint32_t progressCount_ = 0;
};

// Standard output: unbuffered on a terminal so that each spinner step shows at once, fully buffered otherwise.
// Each "\n" reaches it as the platform's own line end.
class StdoutConsole : public Console {
 public:
  StdoutConsole();
  ~StdoutConsole() override;
  StdoutConsole(const StdoutConsole&) = delete;
  StdoutConsole& operator=(const StdoutConsole&) = delete;

  void Write(std::string_view text) override;
  int Flush() override;

 private:
  void Send(const char* data, std::size_t size);

  bool terminal_;
  std::size_t used_ = 0;
  int error_ = 0;
};

// Collects the output in memory, for tests.
class StringConsole : public Console {
 public:
  void Write(std::string_view text) override { text_.append(text); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace rollcard
