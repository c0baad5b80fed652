// Indexes over numbers that outside input chooses, built so that no choice of keys can slow a lookup down:
// a direct table for numbers read from a 5-column field, and a hash whose keys are mixed with a seed drawn
// once per run, so that no crafted set of keys can fall into one bucket.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <optional>
#include <vector>

namespace rollcard {

// Household and member numbers are read from 5 columns, so they run from "-9999" to "99999".
inline constexpr int kNumberColumns = 5;
inline constexpr std::int32_t kFiveColumnMin = -9999;
inline constexpr std::int32_t kFiveColumnMax = 99999;

// splitmix64's finaliser over the key and the run's seed: every bit of the key moves every bit of the hash.
struct MixedHash {
  std::size_t operator()(std::uint64_t key) const;
};

// The first value stored for each 64-bit key, in one flat table probed in line: a lookup costs one cache line
// or two, where a map of nodes walks a chain of allocations. Keys go through MixedHash.
class KeyIndex {
 public:
  // Keeps the value stored first for `key`; values are below 2^32 - 1.
  void InsertFirst(std::uint64_t key, std::size_t value);
  std::optional<std::size_t> Find(std::uint64_t key) const;
  void Clear();

 private:
  static constexpr std::uint32_t kEmpty = UINT32_MAX;
  struct Slot {
    std::uint64_t key = 0;
    std::uint32_t value = kEmpty;
  };
  // The first slot of `key`'s probe sequence, or the empty slot where it would go.
  std::size_t SlotOf(std::uint64_t key) const;
  void Grow();

  std::pmr::vector<Slot> slots_;  // a power of two in size, at most half full
  std::size_t size_ = 0;
};

// The first value stored for each number: a direct table from kFiveColumnMin to kFiveColumnMax, and a mixed
// hash for numbers outside it, which no 5-column field can give but a caller may.
class NumberIndex {
 public:
  // Keeps the value stored first for `number`.
  void InsertFirst(std::int32_t number, std::size_t value);
  std::optional<std::size_t> Find(std::int32_t number) const;
  void Clear();

 private:
  // Allocated at the first insert: 440 KiB, filled at once, so the ordinary heap serves it. Values are below
  // 2^32 - 1.
  static constexpr std::uint32_t kEmpty = UINT32_MAX;
  std::vector<std::uint32_t> table_;
  KeyIndex outside_;
};

}  // namespace rollcard
