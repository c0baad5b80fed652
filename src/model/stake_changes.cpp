#include "model/stake_changes.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "model/key_index.h"
#include "model/number_index.h"
#include "model/unpredictable_hash.h"

namespace rollcard {

namespace {

// One export as the shared lists show it, and what it matched in the other.
struct Listed {
  Listed(const Stake& stake, std::span<const std::uint8_t> withheld, const std::function<void()>& step)
      : stake(stake),
        withheld(withheld),
        shown(stake.households().size(), 0),
        householdMatch(stake.households().size(), kNoRecord),
        householdOf(stake.members().size(), kNoRecord),
        memberMatch(stake.members().size(), kNoRecord),
        ambiguous(stake.members().size(), 0) {
    const std::span<const Household> households = stake.households();
    for (std::uint32_t h = 0; h < households.size(); ++h) {
      if (step) step();
      if (withheld[h]) continue;
      const Household& household = households[h];
      ForEachWritten(household, [&](std::uint32_t m) { householdOf[m] = h; });
      shown[h] = stake.WrittenHeads(household).empty() ? 0 : 1;
    }
  }

  // Calls `visit(member)` for each member of `household` that the lists write: the written heads and, when
  // there are any, the others; a third member at position 1 or 2 is written nowhere.
  template <class Visit>
  void ForEachWritten(const Household& household, Visit visit) const {
    const std::size_t heads = stake.WrittenHeads(household).size();
    if (heads == 0) return;
    for (std::uint32_t m = household.membersBegin; m < household.membersBegin + heads; ++m) visit(m);
    for (std::uint32_t m = household.headsEnd; m < household.membersEnd; ++m) visit(m);
  }

  const Household& HouseholdOf(std::uint32_t member) const { return stake.households()[householdOf[member]]; }

  const Stake& stake;
  std::span<const std::uint8_t> withheld;     // per household
  std::vector<std::uint8_t> shown;            // per household: written and not withheld
  std::vector<std::uint32_t> householdMatch;  // per household: the other export's, or kNoRecord
  std::vector<std::uint32_t> householdOf;     // per member: its household when listed, else kNoRecord
  std::vector<std::uint32_t> memberMatch;     // per member: the other export's, or kNoRecord
  std::vector<std::uint8_t> ambiguous;        // per member: more than one could be it in the other export
  // Per ambiguous member: the first member of the current export that it could be, which it shares with the
  // others that it cannot be told from, in both exports.
  KeyIndex alike;
};

// Calls `visit(earlierRun, currentRun)` with the runs of equal keys of two sorted lists, in key order; a key
// that one list lacks gives it an empty run.
template <class T, class Compare, class Visit>
void MergeRuns(const std::vector<T>& earlier, const std::vector<T>& current, Compare compare, Visit visit) {
  auto e = earlier.begin();
  auto c = current.begin();
  while (e != earlier.end() || c != current.end()) {
    const T& key = c == current.end() || (e != earlier.end() && compare(*e, *c) < 0) ? *e : *c;
    auto eEnd = std::find_if(e, earlier.end(), [&](const T& item) { return compare(item, key) != 0; });
    auto cEnd = std::find_if(c, current.end(), [&](const T& item) { return compare(item, key) != 0; });
    visit(std::span<const T>(e, eEnd), std::span<const T>(c, cEnd));
    e = eEnd;
    c = cEnd;
  }
}

int Three(std::uint64_t a, std::uint64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

void MatchHouseholds(Listed& earlier, Listed& current) {
  struct Key {
    std::uint64_t key;
    std::uint32_t household;
  };
  auto keys = [](const Listed& side) {
    std::vector<Key> list;
    for (std::uint32_t h = 0; h < side.shown.size(); ++h) {
      const Household& household = side.stake.households()[h];
      if (side.shown[h]) list.push_back({HouseholdKey(household.unitNumber, household.householdNumber), h});
    }
    // A unit and household number name one household of an export.
    std::sort(list.begin(), list.end(), [](const Key& a, const Key& b) { return a.key < b.key; });
    return list;
  };
  MergeRuns(
      keys(earlier), keys(current), [](const Key& a, const Key& b) { return Three(a.key, b.key); },
      [&](std::span<const Key> e, std::span<const Key> c) {
        if (e.size() != 1 || c.size() != 1) return;
        earlier.householdMatch[e[0].household] = c[0].household;
        current.householdMatch[c[0].household] = e[0].household;
      });
}

void Pair(Listed& earlier, std::uint32_t e, Listed& current, std::uint32_t c) {
  earlier.memberMatch[e] = c;
  current.memberMatch[c] = e;
}

// The second way: household, surname, given name and birth date, for the members that the first left. Each
// member's fields are copied into its key once, with a hash of its names, so that sorting reads no member
// again and compares no names: a household of many members alike would have every comparison go all the way.
void MatchByNameAndBirth(Listed& earlier, const std::vector<std::uint32_t>& earlierPool, Listed& current,
                         const std::vector<std::uint32_t>& currentPool) {
  struct Key {
    std::uint64_t household;  // HouseholdKey
    std::uint64_t birthDate;  // its eight bytes: any order serves, as both lists are sorted by it
    std::uint64_t names;      // HashText of the surname, then of the given name
    std::string_view surname;
    std::string_view givenName;
    std::uint32_t member;
  };
  auto byHash = [](const Key& a, const Key& b) {
    return std::tie(a.household, a.birthDate, a.names) < std::tie(b.household, b.birthDate, b.names);
  };
  auto byNames = [](const Key& a, const Key& b) {
    return std::tie(a.surname, a.givenName) < std::tie(b.surname, b.givenName);
  };
  auto compare = [&](const Key& a, const Key& b) {
    if (byHash(a, b) || (!byHash(b, a) && byNames(a, b))) return -1;
    return byHash(b, a) || byNames(b, a) ? 1 : 0;
  };
  auto keys = [&](const Listed& side, const std::vector<std::uint32_t>& pool) {
    std::vector<Key> list;
    list.reserve(pool.size());
    for (std::uint32_t m : pool) {
      const Member& member = side.stake.members()[m];
      const Household& household = side.HouseholdOf(m);
      std::uint64_t birthDate = 0;
      static_assert(sizeof(member.birthDate.bytes) == sizeof(birthDate));
      std::memcpy(&birthDate, member.birthDate.bytes, sizeof(birthDate));
      list.push_back({HouseholdKey(household.unitNumber, household.householdNumber), birthDate,
                      UnpredictableHash()(HashText(member.surname())) ^ HashText(member.givenName()), member.surname(),
                      member.givenName(), m});
    }
    // The pool is in member order, which a stable sort keeps among equal keys.
    std::stable_sort(list.begin(), list.end(), byHash);
    // Names with one hash are all alike but by chance: only a run that holds two names is sorted by them.
    for (auto run = list.begin(); run != list.end();) {
      auto end = std::find_if(run, list.end(), [&](const Key& key) { return byHash(*run, key); });
      if (std::any_of(run, end, [&](const Key& key) { return byNames(*run, key) || byNames(key, *run); })) {
        std::stable_sort(run, end, byNames);
      }
      run = end;
    }
    return list;
  };
  MergeRuns(keys(earlier, earlierPool), keys(current, currentPool), compare,
            [&](std::span<const Key> e, std::span<const Key> c) {
              if (e.size() == 1 && c.size() == 1) {
                Pair(earlier, e[0].member, current, c[0].member);
              } else if (!e.empty() && !c.empty()) {
                // More than one could be the other: none is taken for it.
                for (const Key& key : e) {
                  earlier.ambiguous[key.member] = 1;
                  earlier.alike.InsertFirst(key.member, c[0].member);
                }
                for (const Key& key : c) {
                  current.ambiguous[key.member] = 1;
                  current.alike.InsertFirst(key.member, c[0].member);
                }
              }
            });
}

// Which listed members of one unit hold each member number: none, one, or more than one. A direct table for
// every number that five columns can hold, cleared entry by entry, so that a unit costs what it holds; a map
// for the numbers beyond it, which only a caller can give.
class UnitNumbers {
 public:
  static constexpr std::uint32_t kNone = UINT32_MAX;
  static constexpr std::uint32_t kShared = UINT32_MAX - 1;

  UnitNumbers() : table_(static_cast<std::size_t>(kFiveColumnMax - kFiveColumnMin) + 1, kNone) {}

  void Add(std::int32_t number, std::uint32_t member) {
    std::uint32_t& slot = Slot(number);
    if (slot == kNone) touched_.push_back(number);
    slot = slot == kNone ? member : kShared;
  }
  std::uint32_t Find(std::int32_t number) {
    if (!InTable(number) && !outside_.contains(static_cast<std::uint32_t>(number))) return kNone;
    return Slot(number);
  }
  void Clear() {
    for (std::int32_t number : touched_) {
      if (InTable(number)) table_[static_cast<std::size_t>(number - kFiveColumnMin)] = kNone;
    }
    touched_.clear();
    // A fresh map rather than a cleared one, whose buckets a later unit would pay for.
    if (!outside_.empty()) outside_ = {};
  }

 private:
  static bool InTable(std::int32_t number) { return number >= kFiveColumnMin && number <= kFiveColumnMax; }
  std::uint32_t& Slot(std::int32_t number) {
    if (InTable(number)) return table_[static_cast<std::size_t>(number - kFiveColumnMin)];
    return outside_.try_emplace(static_cast<std::uint32_t>(number), kNone).first->second;
  }

  std::vector<std::uint32_t> table_;
  std::vector<std::int32_t> touched_;
  std::unordered_map<std::uint64_t, std::uint32_t, UnpredictableHash> outside_;
};

// Calls `visit(member)` for each listed member of household `h`.
template <class Visit>
void ForEachListed(const Listed& side, std::uint32_t h, Visit visit) {
  const Household& household = side.stake.households()[h];
  for (std::uint32_t m = household.membersBegin; m < household.membersEnd; ++m) {
    if (side.householdOf[m] == h) visit(m);
  }
}

// The shown households of an export by unit, each unit's in the export's order.
std::vector<std::uint32_t> ByUnit(const Listed& side) {
  std::vector<std::uint32_t> order;
  for (std::uint32_t h = 0; h < side.shown.size(); ++h) {
    if (side.shown[h]) order.push_back(h);
  }
  const std::span<const Household> households = side.stake.households();
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return households[a].unitNumber < households[b].unitNumber;
  });
  return order;
}

// The first way, unit by unit: a member number that one listed member of the unit holds in each export pairs
// the two. A number that two members of a unit share says nothing about either, in that export or the other,
// and 0 is no number. Whoever is left, on either side, is for the second way: a member whose number is of no
// use can so be found again, and so can one whose number was put right.
void MatchMembers(Listed& earlier, Listed& current) {
  UnitNumbers earlierNumbers;
  UnitNumbers currentNumbers;
  const std::vector<std::uint32_t> earlierUnits = ByUnit(earlier);
  const std::vector<std::uint32_t> currentUnits = ByUnit(current);
  auto unitOf = [](const Listed& side, std::uint32_t h) { return side.stake.households()[h].unitNumber; };
  auto e = earlierUnits.begin();
  auto c = currentUnits.begin();
  while (e != earlierUnits.end() || c != currentUnits.end()) {
    const std::int32_t unit =
        c == currentUnits.end() || (e != earlierUnits.end() && unitOf(earlier, *e) < unitOf(current, *c))
            ? unitOf(earlier, *e)
            : unitOf(current, *c);
    auto eEnd = std::find_if(e, earlierUnits.end(), [&](std::uint32_t h) { return unitOf(earlier, h) != unit; });
    auto cEnd = std::find_if(c, currentUnits.end(), [&](std::uint32_t h) { return unitOf(current, h) != unit; });
    auto add = [](const Listed& side, auto begin, auto end, UnitNumbers& numbers) {
      for (auto h = begin; h != end; ++h) {
        ForEachListed(side, *h, [&](std::uint32_t m) {
          const std::int32_t number = side.stake.members()[m].memberNumber;
          if (number != 0) numbers.Add(number, m);
        });
      }
    };
    add(earlier, e, eEnd, earlierNumbers);
    add(current, c, cEnd, currentNumbers);
    for (auto h = e; h != eEnd; ++h) {
      ForEachListed(earlier, *h, [&](std::uint32_t m) {
        const std::int32_t number = earlier.stake.members()[m].memberNumber;
        if (number == 0 || earlierNumbers.Find(number) == UnitNumbers::kShared) return;
        const std::uint32_t there = currentNumbers.Find(number);
        if (there != UnitNumbers::kNone && there != UnitNumbers::kShared) Pair(earlier, m, current, there);
      });
    }
    earlierNumbers.Clear();
    currentNumbers.Clear();
    e = eEnd;
    c = cEnd;
  }
  auto unmatched = [](const Listed& side) {
    std::vector<std::uint32_t> pool;
    for (std::uint32_t m = 0; m < side.householdOf.size(); ++m) {
      if (side.householdOf[m] != kNoRecord && side.memberMatch[m] == kNoRecord) pool.push_back(m);
    }
    return pool;
  };
  MatchByNameAndBirth(earlier, unmatched(earlier), current, unmatched(current));
}

class ChangeList {
 public:
  ChangeList(const Listed& earlier, const Listed& current) : earlier_(earlier), current_(current) {}

  void Add(ChangeSection section, ChangedField field, Export listedIn, std::uint32_t household, std::uint32_t e,
           std::uint32_t c, std::uint32_t record = kNoRecord) {
    const Listed& side = listedIn == Export::Earlier ? earlier_ : current_;
    changes_.push_back(
        {section, field, listedIn, side.stake.households()[household].unitNumber, household, e, c, record});
  }

  std::vector<Change> Take() { return std::move(changes_); }

 private:
  const Listed& earlier_;
  const Listed& current_;
  std::vector<Change> changes_;
};

void CompareHouseholds(const Listed& earlier, const Listed& current, ChangeList& changes) {
  for (std::uint32_t h = 0; h < earlier.shown.size(); ++h) {
    if (earlier.shown[h] && earlier.householdMatch[h] == kNoRecord) {
      changes.Add(ChangeSection::MovedOut, ChangedField::None, Export::Earlier, h, h, kNoRecord);
    }
  }
  for (std::uint32_t h = 0; h < current.shown.size(); ++h) {
    if (!current.shown[h]) continue;
    const std::uint32_t was = current.householdMatch[h];
    if (was == kNoRecord) {
      changes.Add(ChangeSection::MovedIn, ChangedField::None, Export::Current, h, kNoRecord, h);
      continue;
    }
    const Household& before = earlier.stake.households()[was];
    const Household& now = current.stake.households()[h];
    for (HouseholdText field : {HouseholdText::Surname, HouseholdText::Address, HouseholdText::City,
                                HouseholdText::PostalCode, HouseholdText::Phone}) {
      const auto text = HouseholdField(field);
      if (before.*text != now.*text) changes.Add(ChangeSection::Changed, ChangeOf(field), Export::Current, h, was, h);
    }
  }
}

// The teaching assignments that one member has in one export and not in the other, counted as a multiset. A
// teacher who is a withheld member compares as one unnamed teacher, as the page shows him: a withheld teacher
// who took another's place is no change to see.
void CompareAssignments(const Listed& earlier, std::uint32_t e, const Listed& current, std::uint32_t c,
                        const WithheldNames& names, ChangeList& changes) {
  const std::span<const TeachingAssignment> before = earlier.stake.Assignments(earlier.stake.members()[e]);
  const std::span<const TeachingAssignment> now = current.stake.Assignments(current.stake.members()[c]);
  struct Shown {
    int kind;
    bool withheld1;
    std::string_view teacher1;  // empty when withheld
    bool withheld2;
    std::string_view teacher2;
    const TeachingAssignment* assignment;
    auto Fields() const { return std::tie(kind, withheld1, teacher1, withheld2, teacher2); }
  };
  auto shown = [&](std::span<const TeachingAssignment> list) {
    std::vector<Shown> out;
    out.reserve(list.size());
    for (const TeachingAssignment& a : list) {
      const bool withheld1 = names.Names(a.teacher1());
      const bool withheld2 = names.Names(a.teacher2());
      out.push_back({a.kind, withheld1, withheld1 ? std::string_view() : a.teacher1(), withheld2,
                     withheld2 ? std::string_view() : a.teacher2(), &a});
    }
    return out;
  };
  std::vector<Shown> b = shown(before);
  std::vector<Shown> n = shown(now);
  const bool same =
      b.size() == n.size() && std::equal(b.begin(), b.end(), n.begin(),
                                         [](const Shown& x, const Shown& y) { return x.Fields() == y.Fields(); });
  if (same) return;
  auto byFields = [](const Shown& x, const Shown& y) { return x.Fields() < y.Fields(); };
  std::stable_sort(b.begin(), b.end(), byFields);
  std::stable_sort(n.begin(), n.end(), byFields);
  const std::uint32_t household = current.householdOf[c];
  auto emit = [&](ChangedField field, const TeachingAssignment* a) {
    const Stake& stake = field == ChangedField::Added ? current.stake : earlier.stake;
    changes.Add(ChangeSection::AssignmentsChanged, field, Export::Current, household, e, c,
                static_cast<std::uint32_t>(a - stake.assignments().data()));
  };
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < b.size() || j < n.size()) {
    if (j == n.size() || (i < b.size() && byFields(b[i], n[j]))) {
      emit(ChangedField::Removed, b[i++].assignment);
    } else if (i == b.size() || byFields(n[j], b[i])) {
      emit(ChangedField::Added, n[j++].assignment);
    } else {
      ++i, ++j;
    }
  }
}

void CompareMembers(const Listed& earlier, const Listed& current, const CompareOptions& options,
                    const WithheldNames& names, ChangeList& changes) {
  for (std::uint32_t m = 0; m < earlier.householdOf.size(); ++m) {
    const std::uint32_t h = earlier.householdOf[m];
    // A member of a household that moved out went with it.
    if (h == kNoRecord || earlier.memberMatch[m] != kNoRecord || earlier.householdMatch[h] == kNoRecord) continue;
    if (earlier.ambiguous[m]) {
      // Beside the members of this export that it could be, under the household as it is now.
      changes.Add(ChangeSection::Unmatched, ChangedField::None, Export::Current, earlier.householdMatch[h], m,
                  kNoRecord);
    } else {
      changes.Add(ChangeSection::MembersGone, ChangedField::None, Export::Earlier, h, m, kNoRecord);
    }
  }
  for (std::uint32_t m = 0; m < current.householdOf.size(); ++m) {
    const std::uint32_t h = current.householdOf[m];
    if (h == kNoRecord) continue;
    const std::uint32_t was = current.memberMatch[m];
    if (was == kNoRecord) {
      if (current.householdMatch[h] == kNoRecord) continue;  // came with its household
      changes.Add(current.ambiguous[m] ? ChangeSection::Unmatched : ChangeSection::NewMembers, ChangedField::None,
                  Export::Current, h, kNoRecord, m);
      continue;
    }
    const Member& before = earlier.stake.members()[was];
    const Member& now = current.stake.members()[m];
    if (before.givenName() != now.givenName() || before.surname() != now.surname()) {
      changes.Add(ChangeSection::Changed, ChangedField::Name, Export::Current, h, was, m);
    }
    // Both are in the unit; the household it was in is not the one it is in when the two do not match.
    const std::uint32_t wasIn = earlier.householdOf[was];
    if (earlier.householdMatch[wasIn] != h) {
      changes.Add(ChangeSection::Changed, ChangedField::Household, Export::Current, h, was, m, wasIn);
    }
    if (std::string_view(before.birthDate) != std::string_view(now.birthDate)) {
      changes.Add(ChangeSection::Changed, ChangedField::BirthDate, Export::Current, h, was, m);
    }
    if (options.assignments) CompareAssignments(earlier, was, current, m, names, changes);
  }
}

// Callings are matched by unit, organisation and title, and then by holder: a calling held by the same member
// in both is no change, and so is one held by a withheld member in both, whoever it is. Of the rest, a title
// that one member left and one other took is a change of holder; any other number of them is told as callings
// that ended and began.
void CompareCallings(const Listed& earlier, const Listed& current, ChangeList& changes) {
  struct Key {
    std::int32_t unit;
    std::string_view org;
    std::string_view title;
    // The member in the current export, kNoRecord for one that is not there, kWithheldMember for a member of a
    // withheld household; for members that cannot be told apart, the one key they share, so that callings held
    // among them pair off.
    std::uint32_t holder;
    std::uint32_t member;  // in its own export, or kWithheldMember
    std::uint32_t household;
    std::uint32_t calling;
  };
  auto keys = [](const Listed& side, bool isCurrent) {
    std::vector<Key> list;
    const std::span<const Household> households = side.stake.households();
    for (std::uint32_t h = 0; h < households.size(); ++h) {
      const bool withheld = side.withheld[h] != 0;
      side.ForEachWritten(households[h], [&](std::uint32_t m) {
        const std::uint32_t holder = withheld            ? kWithheldMember
                                     : side.ambiguous[m] ? static_cast<std::uint32_t>(*side.alike.Find(m))
                                     : isCurrent         ? m
                                                         : side.memberMatch[m];
        for (const Calling& calling : side.stake.Callings(side.stake.members()[m])) {
          list.push_back({households[h].unitNumber, calling.orgCode, calling.title, holder,
                          withheld ? kWithheldMember : m, h,
                          static_cast<std::uint32_t>(&calling - side.stake.callings().data())});
        }
      });
    }
    std::sort(list.begin(), list.end(), [](const Key& a, const Key& b) {
      return std::tie(a.unit, a.org, a.title, a.holder, a.calling) <
             std::tie(b.unit, b.org, b.title, b.holder, b.calling);
    });
    return list;
  };
  auto compare = [](const Key& a, const Key& b) {
    const auto ka = std::tie(a.unit, a.org, a.title);
    const auto kb = std::tie(b.unit, b.org, b.title);
    return ka < kb ? -1 : (kb < ka ? 1 : 0);
  };
  MergeRuns(keys(earlier, false), keys(current, true), compare, [&](std::span<const Key> e, std::span<const Key> c) {
    // Both runs go up by holder: the ones held by the same member pair off.
    std::vector<const Key*> ended;
    std::vector<const Key*> begun;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < e.size() || j < c.size()) {
      if (i < e.size() && j < c.size() && e[i].holder == c[j].holder && e[i].holder != kNoRecord) {
        ++i, ++j;
      } else if (j == c.size() || (i < e.size() && e[i].holder < c[j].holder)) {
        ended.push_back(&e[i++]);
      } else {
        begun.push_back(&c[j++]);
      }
    }
    if (ended.size() == 1 && begun.size() == 1) {
      changes.Add(ChangeSection::CallingsBegun, ChangedField::Holder, Export::Current, begun[0]->household,
                  ended[0]->member, begun[0]->member, begun[0]->calling);
      return;
    }
    for (const Key* key : ended) {
      changes.Add(ChangeSection::CallingsEnded, ChangedField::None, Export::Earlier, key->household, key->member,
                  kNoRecord, key->calling);
    }
    for (const Key* key : begun) {
      changes.Add(ChangeSection::CallingsBegun, ChangedField::None, Export::Current, key->household, kNoRecord,
                  key->member, key->calling);
    }
  });
}

}  // namespace

WithheldInBoth::WithheldInBoth(const Stake& earlier, const Stake& current, const WithheldHouseholds& withheld)
    : earlier(withheld.Flags(earlier)), current(withheld.Flags(current)), units(withheld.units()) {
  if (withheld.empty()) return;
  // Each member of a withheld household of the current export by unit and member number, and by surname, given
  // name and birth date, sorted: the two ways in which the comparison finds a member again.
  KeyIndex numbers;
  struct Person {
    std::string_view surname;
    std::string_view givenName;
    std::string_view birthDate;
    auto Fields() const { return std::tie(surname, givenName, birthDate); }
  };
  std::vector<Person> people;
  const std::span<const Household> households = current.households();
  for (std::size_t h = 0; h < households.size(); ++h) {
    if (!this->current[h]) continue;
    for (std::uint32_t m = households[h].membersBegin; m < households[h].membersEnd; ++m) {
      const Member& member = current.members()[m];
      if (member.memberNumber != 0) numbers.InsertFirst(HouseholdKey(households[h].unitNumber, member.memberNumber), 0);
      people.push_back({member.surname(), member.givenName(), member.birthDate});
    }
  }
  auto before = [](const Person& a, const Person& b) { return a.Fields() < b.Fields(); };
  std::sort(people.begin(), people.end(), before);
  auto withheldMember = [&](const Household& household, const Member& member) {
    if (member.memberNumber != 0 && numbers.Find(HouseholdKey(household.unitNumber, member.memberNumber))) return true;
    // Found by name in any unit: a household that moved to another unit keeps its people.
    const Person person{member.surname(), member.givenName(), member.birthDate};
    return std::binary_search(people.begin(), people.end(), person, before);
  };
  const std::span<const Household> kept = earlier.households();
  for (std::size_t h = 0; h < kept.size(); ++h) {
    for (std::uint32_t m = kept[h].membersBegin; m < kept[h].membersEnd && !this->earlier[h]; ++m) {
      if (withheldMember(kept[h], earlier.members()[m])) this->earlier[h] = 1;
    }
  }
  names = WithheldNames({{earlier, this->earlier}, {current, this->current}});
}

std::vector<Change> CompareStakes(const Stake& earlier, const Stake& current, const WithheldInBoth& withheld,
                                  const CompareOptions& options, const std::function<void()>& step) {
  Listed before(earlier, withheld.earlier, nullptr);
  Listed now(current, withheld.current, step);
  MatchHouseholds(before, now);
  MatchMembers(before, now);
  ChangeList changes(before, now);
  CompareHouseholds(before, now, changes);
  CompareMembers(before, now, options, withheld.names, changes);
  if (options.callings) CompareCallings(before, now, changes);
  std::vector<Change> found = changes.Take();
  if (!withheld.units.everyUnit()) {
    std::erase_if(found, [&](const Change& change) { return !withheld.units.Shows(change.unitNumber); });
  }
  return found;
}

std::vector<Change> CompareStakes(const Stake& earlier, const Stake& current, const WithheldHouseholds& withheld,
                                  const CompareOptions& options, const std::function<void()>& step) {
  return CompareStakes(earlier, current, WithheldInBoth(earlier, current, withheld), options, step);
}

}  // namespace rollcard
