// The whole data set of one run: the unit names, the households and their members, and the callings and
// teaching assignments attached to them. A StakeBuilder takes the records as the files give them and answers
// the lookups the readers need; Finish() puts every household's members in order and hands over a Stake that
// is finished and read-only, its lists in their final order. Only SortHouseholds changes it afterwards, and only
// the order in which its households are listed.
#pragma once

#include <cstdint>
#include <memory_resource>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "model/household.h"
#include "model/key_index.h"
#include "model/member.h"
#include "model/number_index.h"
#include "model/text_store.h"

namespace rollcard {

// One entry of the unit names file.
struct Unit {
  std::int32_t number = 0;
  std::string_view name;
};

class Stake {
 public:
  std::size_t householdCount() const { return households_.size(); }    // households created from the membership file
  std::size_t memberCount() const { return members_.size(); }          // membership records read
  std::size_t assignmentCount() const { return assignments_.size(); }  // teaching assignments attached

  // Every household, in order of creation.
  std::span<const Household> households() const { return households_; }
  // The households as the list runs: indexes into households(), in order of creation until SortHouseholds, in
  // surname order after it.
  std::span<const std::uint32_t> householdOrder() const { return householdOrder_; }

  // Every member, household by household; and every calling and teaching assignment, member by member.
  std::span<const Member> members() const { return members_; }
  std::span<const Calling> callings() const { return callings_; }
  std::span<const TeachingAssignment> assignments() const { return assignments_; }

  std::span<const Member> Heads(const Household& household) const;
  // The heads that every report writes: the first two. Empty for a household with no member at position 1 or
  // 2, which no report writes at all.
  std::span<const Member> WrittenHeads(const Household& household) const;
  std::span<const Member> Others(const Household& household) const;
  // A member's callings and teaching assignments; `member` must be one of this Stake's members.
  std::span<const Calling> Callings(const Member& member) const;
  std::span<const TeachingAssignment> Assignments(const Member& member) const;
  // The callings and teaching assignments that named no member, in file order.
  std::span<const Calling> unmatchedCallings() const { return unmatchedCallings_; }
  std::span<const TeachingAssignment> unmatchedAssignments() const { return unmatchedAssignments_; }

  // Calls `visit` with each household as the list runs. Households sorted by surname lie at random places in
  // memory, so the loop has the processor fetch what the next few will need while `visit` works on this one.
  template <class Visit>
  void ForEachHousehold(Visit&& visit) const {
    ForEachHousehold(0, householdOrder_.size(), visit);
  }
  // The same for the households at places [begin, end) of the list.
  template <class Visit>
  void ForEachHousehold(std::size_t begin, std::size_t end, Visit&& visit) const {
    for (std::size_t place = begin; place < end; ++place) {
      PrefetchAhead(place);
      visit(households_[householdOrder_[place]]);
    }
  }

  // Orders the households by CompareSurnames of their surnames, stably: households with equal surnames keep
  // their order of creation. The households themselves do not move.
  // No set of surnames makes it slow: the bytes that a run of ties shares are compared once.
  void SortHouseholds();

 private:
  friend class StakeBuilder;

  // Asks the processor to fetch what reading the households ahead of `place` will touch, one level of it per
  // stage: 0 the household, 1 its members and texts, 2 the members' texts and records, 3 the texts of those.
  // Stage s goes to the household (4 - s) * kPrefetchStep places ahead, so that the cache lines each stage
  // needs to find its addresses are there when it runs. A hint only: it changes no result.
  static constexpr std::size_t kPrefetchStages = 4;
  static constexpr std::size_t kPrefetchStep = 2;
  // Inline in the writers' loop, each stage's call with its stage known: with this loop in a call of its own,
  // a million members' contact list took 10% longer.
  void PrefetchAhead(std::size_t place) const {
    for (std::size_t stage = 0; stage < kPrefetchStages; ++stage) {
      const std::size_t ahead = place + (kPrefetchStages - stage) * kPrefetchStep;
      if (ahead < householdOrder_.size()) Prefetch(householdOrder_[ahead], stage);
    }
  }
  void Prefetch(std::uint32_t index, std::size_t stage) const;

  TextStore text_;
  std::pmr::vector<Household> households_;
  std::pmr::vector<std::uint32_t> householdOrder_;
  std::pmr::vector<Member> members_;    // household by household, each household's heads then its others
  std::pmr::vector<Calling> callings_;  // member by member, each member's in file order
  std::pmr::vector<TeachingAssignment> assignments_;
  std::pmr::vector<Calling> unmatchedCallings_;
  std::pmr::vector<TeachingAssignment> unmatchedAssignments_;
};

class StakeBuilder {
 public:
  // A copy of `text` that lives as long as the Stake.
  std::string_view Keep(std::string_view text) { return stake_.text_.Keep(text); }
  TextStore& store() { return stake_.text_; }

  // A unit from the unit names file; of two with one number, the one added later gives the name.
  void AddUnit(std::int32_t number, std::string_view name);
  // The name of the unit added last with this number; none when no unit has it.
  std::optional<std::string_view> FindUnitName(std::int32_t number) const;

  // Appends a household, whose pair of householdNumber and unitNumber no household may have yet, and returns its
  // index. Its member range is the builder's to set.
  std::size_t AddHousehold(const Household& household);
  Household& HouseholdAt(std::size_t index) { return stake_.households_[index]; }
  // The household with this household number and unit number, whatever values they hold.
  std::optional<std::size_t> FindHousehold(std::int32_t householdNumber, std::int32_t unitNumber);
  // The first household created with this household number, whatever its unit.
  std::optional<std::size_t> FindFirstHousehold(std::int32_t householdNumber) const;

  // Adds a member to the household: to its heads for position 1 or 2, else to its others, behind every member
  // of lower or equal position.
  void AddMember(std::size_t household, const Member& member);

  std::size_t householdCount() const { return stake_.households_.size(); }
  std::size_t memberCount() const { return stake_.members_.size(); }

  // The member that asking each household in order of creation would find first: in the first household that
  // holds the number, its first head with it, else its first other member. Returns a member for the Attach
  // calls below, or none.
  std::optional<std::size_t> FindByMemberNumber(std::int32_t memberNumber);
  // The household's first member with this position, heads searched before others.
  std::optional<std::size_t> FindByPosition(std::size_t household, std::int32_t position);
  // Makes the two lookups above ready, so that until the next member is added they change nothing and may run
  // on several threads at once (with FindFirstHousehold and FindUnitName).
  void IndexMembers();

  // Room for about this many members (and the households that so many form), callings or teaching
  // assignments, so that their lists need not grow by copying themselves; more or fewer may come. When the
  // room cannot be had, none is taken.
  void ReserveMembers(std::size_t count);
  void ReserveCallings(std::size_t count);
  void ReserveAssignments(std::size_t count);

  // Appends to the member's callings or teaching assignments.
  void AttachCalling(std::size_t member, const Calling& calling);
  void AttachAssignment(std::size_t member, const TeachingAssignment& assignment);
  // Keeps a calling or an assignment that names no member, for the lists that show them; its texts must live
  // as long as the Stake (Keep).
  void KeepUnmatched(const Calling& calling);
  void KeepUnmatched(const TeachingAssignment& assignment);

  // The finished Stake: every household's members in position order, each member's callings and teaching
  // assignments beside it. The builder is left empty.
  Stake Finish();

 private:
  // Puts each household's members in their final order in `order_` and its ranges in `placed_`.
  void OrderMembers();

  // A household's members in final order, as arrival indexes: order_[begin, end), heads before headsEnd.
  struct Placement {
    std::uint32_t begin = 0;
    std::uint32_t headsEnd = 0;
    std::uint32_t end = 0;
  };

  Stake stake_;
  std::pmr::vector<std::uint32_t> householdOf_;  // per member, in arrival order
  std::pmr::vector<std::uint32_t> order_;
  std::pmr::vector<Placement> placed_;
  bool ordered_ = true;
  NumberIndex byMemberNumber_;  // member number to arrival index, the first met
  bool memberIndexed_ = false;
  // Each unit number's place in unitNames_, which holds the name given last.
  KeyIndex unitByNumber_;
  std::pmr::vector<std::string_view> unitNames_;
  // The first household created with each household number, and every later one by its pair of household
  // and unit number. Unit numbers come from 12 columns, too wide for a table, so the pair goes through the
  // unpredictable hash; most households are the first with their number and never need it.
  KeyIndex byHouseholdAndUnit_;
  NumberIndex byHouseholdNumber_;
  // The last household found or added: the members of a household mostly stand together in the file.
  std::optional<std::size_t> lastHousehold_;
  // In file order, with each record's holder (its arrival index) beside it.
  std::pmr::vector<Calling> callings_;
  std::pmr::vector<std::uint32_t> callingHolders_;
  std::pmr::vector<TeachingAssignment> assignments_;
  std::pmr::vector<std::uint32_t> assignmentHolders_;
};

}  // namespace rollcard
