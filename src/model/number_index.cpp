#include "model/number_index.h"

#include <random>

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

void NumberIndex::InsertFirst(std::int32_t number, std::size_t value) {
  if (number < kFiveColumnMin || number > kFiveColumnMax) {
    outside_.emplace(static_cast<std::uint32_t>(number), value);
    return;
  }
  if (table_.empty()) table_.assign(kTableSize, kEmpty);
  std::size_t& slot = table_[static_cast<std::size_t>(number - kFiveColumnMin)];
  if (slot == kEmpty) slot = value;
}

std::optional<std::size_t> NumberIndex::Find(std::int32_t number) const {
  if (number < kFiveColumnMin || number > kFiveColumnMax) {
    auto it = outside_.find(static_cast<std::uint32_t>(number));
    if (it == outside_.end()) return std::nullopt;
    return it->second;
  }
  if (table_.empty()) return std::nullopt;
  std::size_t slot = table_[static_cast<std::size_t>(number - kFiveColumnMin)];
  if (slot == kEmpty) return std::nullopt;
  return slot;
}

void NumberIndex::Clear() {
  table_.clear();
  outside_.clear();
}

}  // namespace rollcard
