#include "model/stake.h"

#include <algorithm>
#include <climits>
#include <new>
#include <numeric>

#include "model/surname.h"
#include "platform/out_of_memory.h"
#include "platform/parallel.h"
#include "platform/processor.h"

namespace rollcard {

namespace {

bool IsHead(const Member& member) { return member.position == 1 || member.position == 2; }

// Puts a household's members (arrival indexes into `members`) in their final order: heads before others, each
// in ascending position, members of equal position in their order of arrival. Linear in the members, however
// big the household: a few are put in place one by one, more are counted out by position, of which two
// columns give at most 111. `scratch` is room to reuse from household to household.
void OrderHousehold(std::span<std::uint32_t> order, const std::pmr::vector<Member>& members,
                    std::pmr::vector<std::uint32_t>& scratch) {
  auto before = [&](std::uint32_t a, std::uint32_t b) {
    bool headA = IsHead(members[a]), headB = IsHead(members[b]);
    if (headA != headB) return headA;
    return members[a].position < members[b].position;
  };
  constexpr std::size_t kFewMembers = 16;
  if (order.size() <= kFewMembers) {
    for (std::size_t i = 1; i < order.size(); ++i) {
      const std::uint32_t member = order[i];
      std::size_t j = i;
      for (; j > 0 && before(member, order[j - 1]); --j) order[j] = order[j - 1];
      order[j] = member;
    }
    return;
  }
  if (std::is_sorted(order.begin(), order.end(), before)) return;
  // Ranks 0 and 1 for the heads at positions 1 and 2, then one for each position of the others.
  int lowest = INT_MAX, highest = INT_MIN;
  for (std::uint32_t i : order) {
    if (IsHead(members[i])) continue;
    lowest = std::min<int>(lowest, members[i].position);
    highest = std::max<int>(highest, members[i].position);
  }
  const std::size_t ranks = 2 + (lowest <= highest ? static_cast<std::size_t>(highest - lowest) + 1 : 0);
  // Positions that no two columns hold, spread wider than the members: counting would cost more than sorting.
  if (ranks > 2 * order.size()) {
    std::stable_sort(order.begin(), order.end(), before);
    return;
  }
  auto rank = [&](std::uint32_t i) {
    const Member& member = members[i];
    return IsHead(member) ? static_cast<std::size_t>(member.position - 1)
                          : 2 + static_cast<std::size_t>(member.position - lowest);
  };
  scratch.assign(ranks + 1 + order.size(), 0);
  const std::span<std::uint32_t> next(scratch.data(), ranks + 1);
  const std::span<std::uint32_t> sorted(scratch.data() + ranks + 1, order.size());
  for (std::uint32_t i : order) ++next[rank(i) + 1];
  std::partial_sum(next.begin(), next.end(), next.begin());
  for (std::uint32_t i : order) sorted[next[rank(i)]++] = i;
  std::copy(sorted.begin(), sorted.end(), order.begin());
}

// Moves each item to its destination, `destination` being a permutation: O(n), one item moved at a time, no
// second copy of the items.
template <class T>
void MoveToDestinations(std::pmr::vector<T>& items, std::pmr::vector<std::uint32_t>& destination) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    while (destination[i] != i) {
      const std::size_t j = destination[i];
      std::swap(items[i], items[j]);
      std::swap(destination[i], destination[j]);
    }
  }
}

// Puts the records in holder order, each holder's in the order they came (a stable counting sort, done in place),
// and sets `starts` to each holder's first record: holder h has [starts[h], starts[h + 1]).
template <class T>
void GroupByHolder(std::pmr::vector<T>& records, std::pmr::vector<std::uint32_t>& holders, std::size_t holderCount,
                   const std::pmr::vector<std::uint32_t>& finalIndex, std::pmr::vector<std::uint32_t>& starts) {
  starts.assign(holderCount + 1, 0);
  for (std::uint32_t& holder : holders) {
    holder = finalIndex[holder];
    ++starts[holder + 1];
  }
  std::partial_sum(starts.begin(), starts.end(), starts.begin());
  std::pmr::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
  // Each record's place, reusing the holders' storage.
  for (std::uint32_t& holder : holders) holder = next[holder]++;
  MoveToDestinations(records, holders);
  holders = {};
}

}  // namespace

std::span<const Member> Stake::Heads(const Household& household) const {
  return {members_.data() + household.membersBegin, household.headsEnd - household.membersBegin};
}

std::span<const Member> Stake::WrittenHeads(const Household& household) const {
  // A household has two heads on paper; any further member at position 1 or 2 is written nowhere.
  constexpr std::size_t kWrittenHeads = 2;
  const std::span<const Member> heads = Heads(household);
  return heads.first(std::min(heads.size(), kWrittenHeads));
}

std::span<const Member> Stake::Others(const Household& household) const {
  return {members_.data() + household.headsEnd, household.membersEnd - household.headsEnd};
}

std::span<const Calling> Stake::Callings(const Member& member) const {
  const std::size_t next = static_cast<std::size_t>(&member - members_.data()) + 1;
  const std::size_t end = next < members_.size() ? members_[next].callingsBegin : callings_.size();
  return {callings_.data() + member.callingsBegin, end - member.callingsBegin};
}

std::span<const TeachingAssignment> Stake::Assignments(const Member& member) const {
  const std::size_t next = static_cast<std::size_t>(&member - members_.data()) + 1;
  const std::size_t end = next < members_.size() ? members_[next].assignmentsBegin : assignments_.size();
  return {assignments_.data() + member.assignmentsBegin, end - member.assignmentsBegin};
}

namespace {

// Enough of a big household to cover what its first lines need; the rest the writer meets in order.
constexpr std::size_t kPrefetchMembers = 8;

void PrefetchBytes(const void* data, std::size_t size) {
  if (size == 0) return;
  const char* bytes = static_cast<const char*>(data);
  for (std::size_t offset = 0; offset < size; offset += 64) PrefetchForRead(bytes + offset);
  PrefetchForRead(bytes + size - 1);
}

void PrefetchText(std::string_view text) {
  if (!text.empty()) PrefetchForRead(text.data());
}

}  // namespace

void Stake::Prefetch(std::uint32_t index, std::size_t stage) const {
  const Household& household = households_[index];
  if (stage == 0) {
    PrefetchBytes(&household, sizeof household);
    return;
  }
  const std::size_t begin = household.membersBegin;
  const std::size_t end = std::min<std::size_t>(household.membersEnd, begin + kPrefetchMembers);
  if (stage == 1) {
    // One member more: its starts end the last one's lists.
    PrefetchBytes(members_.data() + begin, (std::min(end + 1, members_.size()) - begin) * sizeof(Member));
    for (std::string_view text : {household.surname, household.address, household.city, household.phone}) {
      PrefetchText(text);
    }
    return;
  }
  for (std::size_t m = begin; m < end; ++m) {
    const Member& member = members_[m];
    const std::span<const Calling> callings = Callings(member);
    const std::span<const TeachingAssignment> assignments = Assignments(member);
    if (stage == 2) {
      // Both names lie in the one name text, and a member's texts were kept together.
      PrefetchText(member.surname());
      PrefetchBytes(callings.data(), callings.size_bytes());
      PrefetchBytes(assignments.data(), assignments.size_bytes());
      continue;
    }
    for (const Calling& calling : callings.first(std::min<std::size_t>(callings.size(), kPrefetchMembers))) {
      PrefetchText(calling.orgCode);  // kept just before its title
    }
    for (const TeachingAssignment& assignment :
         assignments.first(std::min<std::size_t>(assignments.size(), kPrefetchMembers))) {
      PrefetchText(assignment.teacher1());  // kept just before the second
    }
  }
}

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

void StakeBuilder::AddUnit(std::int32_t number, std::string_view name) {
  const std::uint64_t key = static_cast<std::uint32_t>(number);
  if (std::optional<std::size_t> known = unitByNumber_.Find(key)) {
    unitNames_[*known] = Keep(name);
    return;
  }
  unitByNumber_.InsertFirst(key, unitNames_.size());
  unitNames_.push_back(Keep(name));
}

std::optional<std::string_view> StakeBuilder::FindUnitName(std::int32_t number) const {
  const std::optional<std::size_t> known = unitByNumber_.Find(static_cast<std::uint32_t>(number));
  if (!known) return std::nullopt;
  return unitNames_[*known];
}

std::size_t StakeBuilder::AddHousehold(const Household& household) {
  const std::size_t index = stake_.households_.size();
  stake_.households_.push_back(household);
  placed_.emplace_back();
  // The first household with a number is found through the number; only later ones need the pair's hash.
  if (byHouseholdNumber_.Find(household.householdNumber)) {
    byHouseholdAndUnit_.InsertFirst(HouseholdKey(household.unitNumber, household.householdNumber), index);
  } else {
    byHouseholdNumber_.InsertFirst(household.householdNumber, index);
  }
  lastHousehold_ = index;
  return index;
}

std::optional<std::size_t> StakeBuilder::FindFirstHousehold(std::int32_t householdNumber) const {
  return byHouseholdNumber_.Find(householdNumber);
}

std::optional<std::size_t> StakeBuilder::FindHousehold(std::int32_t householdNumber, std::int32_t unitNumber) {
  // A pair names one household at most, so the last one found is the answer when it matches.
  if (lastHousehold_) {
    const Household& last = stake_.households_[*lastHousehold_];
    if (last.householdNumber == householdNumber && last.unitNumber == unitNumber) return lastHousehold_;
  }
  // When no household has the number, none has the pair; else the first with the number may be the one, and
  // the others with it are in the pair's hash.
  std::optional<std::size_t> found = byHouseholdNumber_.Find(householdNumber);
  if (!found) return std::nullopt;
  if (stake_.households_[*found].unitNumber != unitNumber) {
    found = byHouseholdAndUnit_.Find(HouseholdKey(unitNumber, householdNumber));
  }
  if (found) lastHousehold_ = found;
  return found;
}

void StakeBuilder::AddMember(std::size_t household, const Member& member) {
  // Appended in arrival order; the position order is made once, when a lookup or Finish first needs it.
  householdOf_.push_back(static_cast<std::uint32_t>(household));
  stake_.members_.push_back(member);
  ordered_ = false;
  memberIndexed_ = false;
}

void StakeBuilder::OrderMembers() {
  if (ordered_) return;
  const std::pmr::vector<Member>& members = stake_.members_;
  // Grouped by household, in arrival order within each: a counting sort.
  std::pmr::vector<std::uint32_t> start(placed_.size() + 1, 0);
  for (std::uint32_t household : householdOf_) ++start[household + 1];
  std::partial_sum(start.begin(), start.end(), start.begin());
  order_.resize(members.size());
  {
    std::pmr::vector<std::uint32_t> next(start.begin(), start.end() - 1);
    for (std::uint32_t i = 0; i < householdOf_.size(); ++i) order_[next[householdOf_[i]]++] = i;
  }
  std::pmr::vector<std::uint32_t> scratch;
  for (std::size_t f = 0; f < placed_.size(); ++f) {
    auto first = order_.begin() + start[f], last = order_.begin() + start[f + 1];
    OrderHousehold(std::span<std::uint32_t>(first, last), members, scratch);
    auto heads = std::partition_point(first, last, [&](std::uint32_t i) { return IsHead(members[i]); });
    placed_[f] = {start[f], static_cast<std::uint32_t>(heads - order_.begin()), start[f + 1]};
  }
  ordered_ = true;
}

std::optional<std::size_t> StakeBuilder::FindByMemberNumber(std::int32_t memberNumber) {
  IndexMembers();
  return byMemberNumber_.Find(memberNumber);
}

void StakeBuilder::IndexMembers() {
  if (!memberIndexed_) {
    OrderMembers();
    // Households in order of creation, members in their final order: the first one met for a number is
    // the one the walk would find.
    byMemberNumber_.Clear();
    for (std::uint32_t arrival : order_) byMemberNumber_.InsertFirst(stake_.members_[arrival].memberNumber, arrival);
    memberIndexed_ = true;
  }
}

std::optional<std::size_t> StakeBuilder::FindByPosition(std::size_t household, std::int32_t position) {
  OrderMembers();
  const Placement& placed = placed_[household];
  const bool head = position == 1 || position == 2;
  auto first = order_.begin() + (head ? placed.begin : placed.headsEnd);
  auto last = order_.begin() + (head ? placed.headsEnd : placed.end);
  // Ascending by position: the first match is the lower bound.
  auto it = std::lower_bound(first, last, position,
                             [&](std::uint32_t i, std::int32_t value) { return stake_.members_[i].position < value; });
  if (it == last || stake_.members_[*it].position != position) return std::nullopt;
  return *it;
}

// Room is only a hint, and a guess may be too big for an odd file: when it cannot be had, the lists (empty
// yet) let go of what they got, so that the failed guess holds nothing and leaves the memory to what the run
// needs, and they grow as they go.
template <class List>
void LetGoIfEmpty(List& list) {
  if (list.empty()) list = List(list.get_allocator());
}

template <class... Lists>
void ReserveIfPossible(std::size_t count, Lists&... lists) {
  try {
    (lists.reserve(count), ...);
  } catch (const std::bad_alloc&) {
    (LetGoIfEmpty(lists), ...);
    RecoverFromOutOfMemory();
  }
}

// Members per household that the room for households is made for. Real households have two or three; more
// room than members over this would sit empty and count against a limit on the process's memory.
constexpr std::size_t kMembersPerHousehold = 3;

void StakeBuilder::ReserveMembers(std::size_t count) {
  ReserveIfPossible(count, stake_.members_, householdOf_);
  ReserveIfPossible(count / kMembersPerHousehold + 1, stake_.households_, placed_);
}

void StakeBuilder::ReserveCallings(std::size_t count) { ReserveIfPossible(count, callings_, callingHolders_); }

void StakeBuilder::ReserveAssignments(std::size_t count) { ReserveIfPossible(count, assignments_, assignmentHolders_); }

void StakeBuilder::AttachCalling(std::size_t member, const Calling& calling) {
  callings_.push_back(calling);
  callingHolders_.push_back(static_cast<std::uint32_t>(member));
}

void StakeBuilder::KeepUnmatched(const Calling& calling) { stake_.unmatchedCallings_.push_back(calling); }

void StakeBuilder::KeepUnmatched(const TeachingAssignment& assignment) {
  stake_.unmatchedAssignments_.push_back(assignment);
}

void StakeBuilder::AttachAssignment(std::size_t member, const TeachingAssignment& assignment) {
  assignments_.push_back(assignment);
  assignmentHolders_.push_back(static_cast<std::uint32_t>(member));
}

Stake StakeBuilder::Finish() {
  OrderMembers();
  std::pmr::vector<Member>& members = stake_.members_;
  // Each member's final place, then every member moved there once.
  std::pmr::vector<std::uint32_t> finalIndex(members.size());
  for (std::uint32_t k = 0; k < order_.size(); ++k) finalIndex[order_[k]] = k;
  // The arrival order is done with: let its memory go before the moves need theirs.
  order_ = {};
  householdOf_ = {};
  {
    std::pmr::vector<std::uint32_t> destination = finalIndex;
    MoveToDestinations(members, destination);
  }
  for (std::size_t f = 0; f < placed_.size(); ++f) {
    Household& household = stake_.households_[f];
    household.membersBegin = placed_[f].begin;
    household.headsEnd = placed_[f].headsEnd;
    household.membersEnd = placed_[f].end;
  }
  std::pmr::vector<std::uint32_t> starts;
  GroupByHolder(callings_, callingHolders_, members.size(), finalIndex, starts);
  stake_.callings_ = std::move(callings_);
  for (std::size_t i = 0; i < members.size(); ++i) members[i].callingsBegin = starts[i];
  GroupByHolder(assignments_, assignmentHolders_, members.size(), finalIndex, starts);
  stake_.assignments_ = std::move(assignments_);
  for (std::size_t i = 0; i < members.size(); ++i) members[i].assignmentsBegin = starts[i];
  stake_.householdOrder_.resize(stake_.households_.size());
  std::iota(stake_.householdOrder_.begin(), stake_.householdOrder_.end(), 0u);
  Stake finished = std::move(stake_);
  *this = StakeBuilder();
  return finished;
}

}  // namespace rollcard
