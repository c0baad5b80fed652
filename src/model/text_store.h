// The one store of a run's text: every text field of every record is a view into it, and it lives as long as
// the STAKE that owns it. Text is copied in once and never moved, so views stay valid; nothing is freed before
// the whole store is.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace rollcard {

class TextStore {
 public:
  // A copy of `text` in the store; an empty text costs nothing.
  std::string_view Keep(std::string_view text);

 private:
  // Big blocks, so that a million records cost a few hundred allocations; a text longer than a block gets
  // a block of its own.
  static constexpr std::size_t kBlockSize = std::size_t{1} << 20;

  std::vector<std::unique_ptr<char[]>> blocks_;
  char* next_ = nullptr;
  std::size_t left_ = 0;
};

}  // namespace rollcard
