#include "model/number_index.h"

#include <random>
#include <utility>

namespace rollcard {

namespace {

// The widest numbers a field of `columns` characters can hold: all nines, or a minus sign and nines.
constexpr std::int32_t MaxOfColumns(int columns) { return columns == 0 ? 0 : MaxOfColumns(columns - 1) * 10 + 9; }
static_assert(kFiveColumnMax == MaxOfColumns(kNumberColumns) && kFiveColumnMin == -MaxOfColumns(kNumberColumns - 1),
              "the direct table must cover every number the field can hold");

constexpr std::size_t kTableSize = static_cast<std::size_t>(kFiveColumnMax - kFiveColumnMin) + 1;

std::uint64_t RunSeed() {
  static const std::uint64_t seed = [] {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
  }();
  return seed;
}

}  // namespace

std::size_t MixedHash::operator()(std::uint64_t key) const {
  std::uint64_t z = key + RunSeed() + 0x9e3779b97f4a7c15u;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
  return static_cast<std::size_t>(z ^ (z >> 31));
}

std::size_t KeyIndex::SlotOf(std::uint64_t key) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = MixedHash()(key) & mask;
  while (slots_[i].value != kEmpty && slots_[i].key != key) i = (i + 1) & mask;
  return i;
}

void KeyIndex::Grow() {
  const std::size_t size = slots_.empty() ? 16 : slots_.size() * 2;
  std::pmr::vector<Slot> old = std::exchange(slots_, std::pmr::vector<Slot>(size));
  for (const Slot& slot : old) {
    if (slot.value != kEmpty) slots_[SlotOf(slot.key)] = slot;
  }
}

void KeyIndex::InsertFirst(std::uint64_t key, std::size_t value) {
  if (2 * (size_ + 1) > slots_.size()) Grow();
  Slot& slot = slots_[SlotOf(key)];
  if (slot.value != kEmpty) return;
  slot = {key, static_cast<std::uint32_t>(value)};
  ++size_;
}

std::optional<std::size_t> KeyIndex::Find(std::uint64_t key) const {
  if (slots_.empty()) return std::nullopt;
  const Slot& slot = slots_[SlotOf(key)];
  if (slot.value == kEmpty) return std::nullopt;
  return slot.value;
}

void KeyIndex::Clear() {
  slots_.clear();
  size_ = 0;
}

void NumberIndex::InsertFirst(std::int32_t number, std::size_t value) {
  if (number < kFiveColumnMin || number > kFiveColumnMax) {
    outside_.InsertFirst(static_cast<std::uint32_t>(number), value);
    return;
  }
  if (table_.empty()) table_.assign(kTableSize, kEmpty);
  std::uint32_t& slot = table_[static_cast<std::size_t>(number - kFiveColumnMin)];
  if (slot == kEmpty) slot = static_cast<std::uint32_t>(value);
}

std::optional<std::size_t> NumberIndex::Find(std::int32_t number) const {
  if (number < kFiveColumnMin || number > kFiveColumnMax) {
    return outside_.Find(static_cast<std::uint32_t>(number));
  }
  if (table_.empty()) return std::nullopt;
  const std::uint32_t slot = table_[static_cast<std::size_t>(number - kFiveColumnMin)];
  if (slot == kEmpty) return std::nullopt;
  return slot;
}

void NumberIndex::Clear() {
  table_.clear();
  outside_.Clear();
}

}  // namespace rollcard
