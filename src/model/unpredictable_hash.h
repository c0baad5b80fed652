// A hash of 64-bit keys that no input can aim at: every key is mixed with a seed drawn anew for each run, so no
// crafted set of household or unit numbers can make the keys fall into one bucket of a table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rollcard {

// splitmix64's finaliser over the key and the run's seed: every bit of the key moves every bit of the hash.
struct UnpredictableHash {
  std::size_t operator()(std::uint64_t key) const;
};

// The same over a text's bytes, eight at a time, and its length.
std::uint64_t HashText(std::string_view text);

}  // namespace rollcard
