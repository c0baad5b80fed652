// A value for each 64-bit key, in one flat table probed in line: a lookup costs one cache line or two, where a
// map of nodes walks a chain of allocations. Keys go through UnpredictableHash, so no input can make it slow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <optional>
#include <vector>

namespace rollcard {

class KeyIndex {
 public:
  // Keeps the value stored first for `key`, and returns it: `value` when the key is new. Values are below
  // 2^32 - 1.
  std::size_t InsertFirst(std::uint64_t key, std::size_t value);
  std::optional<std::size_t> Find(std::uint64_t key) const;
  void Clear();
  // Room for `count` keys in all, so that the table need not grow by rehashing itself until they are in.
  void Reserve(std::size_t count);
  // Starts fetching the slot where a Find or InsertFirst of `key` begins, for a loop over many keys that calls
  // it some keys ahead: their slots lie at random in a table too big for the cache. A hint only.
  void Prefetch(std::uint64_t key) const;

 private:
  static constexpr std::uint32_t kEmpty = UINT32_MAX;
  struct Slot {
    std::uint64_t key = 0;
    std::uint32_t value = kEmpty;
  };
  // The first slot of `key`'s probe sequence, or the empty slot where it would go.
  std::size_t SlotOf(std::uint64_t key) const;
  void Grow() { Resize(slots_.empty() ? 16 : slots_.size() * 2); }
  void Resize(std::size_t size);

  std::pmr::vector<Slot> slots_;  // a power of two in size, at most half full
  std::size_t size_ = 0;
};

}  // namespace rollcard
