// A console that keeps what a report's run says, so that reports written at the same time can be told one
// after the other, each as its own run tells it. The spinner steps are kept as steps, not as their characters:
// played back through the real console, they continue its count as one run after the other would.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace rollcard {

class RecordedConsole : public Console {
 public:
  void Write(std::string_view text) override;

  // Says everything kept to `console`, in order, the steps as its own steps.
  void PlayTo(Console& console) const;

  // Everything kept, with no spinner steps.
  std::string Text() const;

 protected:
  void WriteStep(std::string_view step) override;

 private:
  // A text and the steps that follow it.
  struct Piece {
    std::string text;
    std::uint64_t steps = 0;
  };
  std::vector<Piece> pieces_;
};

}  // namespace rollcard
