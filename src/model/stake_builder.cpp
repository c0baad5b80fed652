// Building the stake from the records as the readers add them, and putting it in order once they are done.
#include <algorithm>
#include <new>
#include <numeric>

#include "model/stake.h"
#include "platform/out_of_memory.h"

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
  for (std::size_t h = 0; h < placed_.size(); ++h) {
    auto first = order_.begin() + start[h], last = order_.begin() + start[h + 1];
    OrderHousehold(std::span<std::uint32_t>(first, last), members, scratch);
    auto heads = std::partition_point(first, last, [&](std::uint32_t i) { return IsHead(members[i]); });
    placed_[h] = {start[h], static_cast<std::uint32_t>(heads - order_.begin()), start[h + 1]};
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
  for (std::size_t h = 0; h < placed_.size(); ++h) {
    Household& household = stake_.households_[h];
    household.membersBegin = placed_[h].begin;
    household.headsEnd = placed_[h].headsEnd;
    household.membersEnd = placed_[h].end;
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
