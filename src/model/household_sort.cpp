// The households' order by surname, as Stake::SortHouseholds gives it.
#include <algorithm>
#include <climits>

#include "model/stake.h"
#include "model/surname.h"
#include "platform/parallel.h"

namespace rollcard {

namespace {

// What the sort compares of a household: eight folded bytes of its surname from the offset that its run of
// ties has reached, then how many bytes the surname has from there (kMore for more than eight), then its place
// in the list. Households with equal bytes and a count up to eight have equal surnames and keep their list
// order; a run of them with kMore goes on to the bytes after.
struct SortKey {
  std::uint64_t bytes;
  std::uint64_t tie;  // the count above bit 32, the place below

  std::uint32_t place() const { return static_cast<std::uint32_t>(tie); }
  bool continues() const { return tie >> 32 == kMore; }
  bool Ties(const SortKey& other) const { return bytes == other.bytes && tie >> 32 == other.tie >> 32; }
  friend bool operator<(const SortKey& a, const SortKey& b) {
    return a.bytes != b.bytes ? a.bytes < b.bytes : a.tie < b.tie;
  }

  static constexpr std::uint64_t kMore = 9;
};

SortKey KeyAt(std::string_view surname, std::size_t offset, std::uint32_t place) {
  const std::uint64_t count = std::min<std::uint64_t>(surname.size() - offset, SortKey::kMore);
  return {SurnameBytes(surname, offset), count << 32 | place};
}

// Sorts `keys` on up to `threads` threads: a piece for each sorted side by side, then the pieces merged in pairs,
// each round's merges side by side. O(n log n) as one sort is, and the same order, as no two keys are equal.
void SortOnThreads(std::span<SortKey> keys, std::size_t threads) {
  if (threads == 1) {
    std::sort(keys.begin(), keys.end());
    return;
  }
  std::pmr::vector<std::size_t> bounds(threads + 1);
  for (std::size_t piece = 0; piece <= threads; ++piece) bounds[piece] = keys.size() * piece / threads;
  const auto at = [](std::span<SortKey> list, std::size_t place) {
    return list.begin() + static_cast<std::ptrdiff_t>(place);
  };
  RunInParallel(threads, threads, [&](std::size_t piece, std::size_t /*worker*/) {
    std::sort(at(keys, bounds[piece]), at(keys, bounds[piece + 1]));
  });
  std::pmr::vector<SortKey> room(keys.size());
  std::span<SortKey> from = keys, to = room;
  for (std::size_t width = 1; width < threads; width *= 2) {
    // A merge reads `from` and writes `to` only, so that it may run again.
    RunInParallel((threads + 2 * width - 1) / (2 * width), threads, [&](std::size_t merge, std::size_t /*worker*/) {
      const std::size_t first = merge * 2 * width;
      const std::size_t middle = std::min(threads, first + width), last = std::min(threads, first + 2 * width);
      std::merge(at(from, bounds[first]), at(from, bounds[middle]), at(from, bounds[middle]), at(from, bounds[last]),
                 at(to, bounds[first]));
    });
    std::swap(from, to);
  }
  if (from.data() != keys.data()) std::copy(from.begin(), from.end(), keys.begin());
}

// Sorts `keys`, taken at `offset` (the first level on up to `threads` threads), then each run of them that ties and
// goes on, from the first byte where its surnames part: the bytes that a whole run shares are passed over once and
// never compared again, so shared beginnings cost no more than any other bytes. Each level takes eight bytes at
// least, so it goes at most a surname's length over eight deep.
template <class SurnameOf>
void SortKeys(std::span<SortKey> keys, std::size_t offset, const SurnameOf& surnameOf, std::size_t threads = 1) {
  SortOnThreads(keys, threads);
  for (auto run = keys.begin(); run != keys.end();) {
    auto end = std::find_if(run + 1, keys.end(), [&](const SortKey& key) { return !key.Ties(*run); });
    if (end - run > 1 && run->continues()) {
      const std::size_t past = offset + 8;
      const std::string_view first = surnameOf(*run);
      std::size_t shared = first.size() - past;
      for (auto key = run + 1; key != end && shared > 0; ++key) {
        const std::string_view other = surnameOf(*key);
        shared = SharedFoldedBytes(first, other, past, std::min(shared, other.size() - past));
      }
      const std::size_t next = past + shared;
      for (auto key = run; key != end; ++key) *key = KeyAt(surnameOf(*key), next, key->place());
      SortKeys(std::span<SortKey>(run, end), next, surnameOf);
    }
    run = end;
  }
}

}  // namespace

void Stake::SortHouseholds() {
  // Keys of 16 bytes that touch no text until ties need it. The surnames by place, beside them, so that a run
  // of ties reads them in order, a sixth of the memory that reading the households would take.
  std::pmr::vector<SortKey> keys(householdOrder_.size());
  std::pmr::vector<std::string_view> surnames(householdOrder_.size());
  for (std::uint32_t i = 0; i < keys.size(); ++i) {
    surnames[i] = households_[householdOrder_[i]].surname;
    keys[i] = KeyAt(surnames[i], 0, i);
  }
  SortKeys(
      keys, 0, [&](const SortKey& key) { return surnames[key.place()]; },
      RunParallelism().ThreadsForItems(keys.size()));
  surnames = {};
  std::pmr::vector<std::uint32_t> sorted(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) sorted[i] = householdOrder_[keys[i].place()];
  householdOrder_ = std::move(sorted);
}

}  // namespace rollcard
