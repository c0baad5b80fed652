#include "model/text_store.h"

#include <cstring>

namespace rollcard {

std::string_view TextStore::Keep(std::string_view text) {
  if (text.empty()) return {};
  if (text.size() > left_) {
    const std::size_t size = std::max(kBlockSize, text.size());
    // The slot first, so that a failed allocation of either leaves the store as it was.
    blocks_.emplace_back();
    blocks_.back() = std::make_unique_for_overwrite<char[]>(size);
    next_ = blocks_.back().get();
    left_ = size;
  }
  char* copy = next_;
  std::memcpy(copy, text.data(), text.size());
  next_ += text.size();
  left_ -= text.size();
  return {copy, text.size()};
}

}  // namespace rollcard
