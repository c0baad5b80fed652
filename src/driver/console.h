// Everything the program says goes through one Console: messages, counts and the progress spinner. The
// program has one Console for its whole life, so the spinner runs on from phase to phase; tests use their own.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace rollcard {

class Console {
 public:
  virtual ~Console() = default;

  virtual void Write(std::string_view text) = 0;

  // One spinner step: "|", "/", "-" or "\\" in turn, each followed by a backspace. The count is never reset.
  void ShowProgress();

 private:
  std::uint32_t progressCount_ = 0;
};

// Standard output: unbuffered on a terminal so that each spinner step shows at once, fully buffered otherwise.
class StdoutConsole : public Console {
 public:
  StdoutConsole();
  ~StdoutConsole() override;
  void Write(std::string_view text) override;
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
