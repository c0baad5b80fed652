// The one store of a run's text: every text field of every record is a view into it, and it lives as long as
// the Stake that owns it. Text is copied in once and never moved, so views stay valid; nothing is freed before
// the whole store is.
#pragma once

#include <cstddef>
#include <memory>
#include <memory_resource>
#include <string_view>
#include <vector>

namespace rollcard {

class TextStore {
 public:
  TextStore();

  // A copy of `text` in the store; an empty text costs nothing.
  std::string_view Keep(std::string_view text);

  // Takes over the text of `other`, so that views into it live as long as this store; `other` is left empty.
  void Adopt(TextStore&& other);

 private:
  // Blocks from the default memory resource, each bigger than the one before (by half, in GCC's library), so
  // that a million records cost a few dozen allocations and the big blocks can be backed by huge pages. Held by
  // pointer, so that the store moves.
  std::unique_ptr<std::pmr::monotonic_buffer_resource> blocks_;
  std::vector<std::unique_ptr<std::pmr::monotonic_buffer_resource>> adopted_;
};

}  // namespace rollcard
