#include "model/key_index.h"

#include <utility>

#include "model/unpredictable_hash.h"
#include "platform/processor.h"

namespace rollcard {

std::size_t KeyIndex::SlotOf(std::uint64_t key) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = UnpredictableHash()(key) & mask;
  while (slots_[i].value != kEmpty && slots_[i].key != key) i = (i + 1) & mask;
  return i;
}

void KeyIndex::Resize(std::size_t size) {
  std::pmr::vector<Slot> old = std::exchange(slots_, std::pmr::vector<Slot>(size));
  for (const Slot& slot : old) {
    if (slot.value != kEmpty) slots_[SlotOf(slot.key)] = slot;
  }
}

std::size_t KeyIndex::InsertFirst(std::uint64_t key, std::size_t value) {
  if (2 * (size_ + 1) > slots_.size()) Grow();
  Slot& slot = slots_[SlotOf(key)];
  if (slot.value != kEmpty) return slot.value;
  slot = {key, static_cast<std::uint32_t>(value)};
  ++size_;
  return value;
}

std::optional<std::size_t> KeyIndex::Find(std::uint64_t key) const {
  if (slots_.empty()) return std::nullopt;
  const Slot& slot = slots_[SlotOf(key)];
  if (slot.value == kEmpty) return std::nullopt;
  return slot.value;
}

void KeyIndex::Reserve(std::size_t count) {
  std::size_t size = slots_.empty() ? 16 : slots_.size();
  while (size < 2 * count) size *= 2;
  if (size != slots_.size()) Resize(size);
}

void KeyIndex::Prefetch(std::uint64_t key) const {
  if (!slots_.empty()) PrefetchForRead(&slots_[UnpredictableHash()(key) & (slots_.size() - 1)]);
}

void KeyIndex::Clear() {
  slots_.clear();
  size_ = 0;
}

}  // namespace rollcard
