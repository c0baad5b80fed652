#include "model/text_store.h"

#include <cstring>

namespace rollcard {

namespace {

constexpr std::size_t kFirstBlock = std::size_t{64} << 10;

}  // namespace

TextStore::TextStore() : blocks_(std::make_unique<std::pmr::monotonic_buffer_resource>(kFirstBlock)) {}

std::string_view TextStore::Keep(std::string_view text) {
  if (text.empty()) return {};
  char* copy = static_cast<char*>(blocks_->allocate(text.size(), 1));
  std::memcpy(copy, text.data(), text.size());
  return {copy, text.size()};
}

void TextStore::Adopt(TextStore&& other) {
  adopted_.push_back(std::move(other.blocks_));
  for (auto& blocks : other.adopted_) adopted_.push_back(std::move(blocks));
  other = TextStore();
}

}  // namespace rollcard
