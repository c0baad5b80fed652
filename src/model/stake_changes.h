// What changed from one export to the next. Households are matched by unit and household number; members by
// unit and member number, and those that this leaves, such as a member whose number is 0 or appears twice in
// its unit, by household, surname, given name and birth date. Members that the second way finds more than one
// of are told as such, never guessed. Only what the
// shared lists show takes part: households with a head that are not withheld, their written members, and the
// callings and teaching assignments of those; a calling of a withheld household's member takes part with its
// holder unnamed, so that the position never looks vacant. Matching sorts, so that no input makes it worse than
// n log n.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "model/stake.h"
#include "model/withheld.h"

namespace rollcard {

// The parts of the change report, in the order in which each unit lists them.
enum class ChangeSection : std::uint8_t {
  MovedIn,             // a household of the current export that the earlier one lacks
  MovedOut,            // a household of the earlier export that the current one lacks
  NewMembers,          // a member, in the current export only, of a household in both
  MembersGone,         // a member, in the earlier export only, of a household in both
  Changed,             // a field that differs, of a household in both or of a member in both
  CallingsBegun,       // a calling of the current export only, or one whose holder changed
  CallingsEnded,       // a calling of the earlier export only
  AssignmentsChanged,  // a teaching assignment added to or removed from a member in both
  Unmatched,           // a member of a household in both that cannot be told apart from another
};
inline constexpr std::size_t kChangeSections = static_cast<std::size_t>(ChangeSection::Unmatched) + 1;

// What a change is about, for the sections that tell more than a record.
enum class ChangedField : std::uint8_t {
  None,
  Surname,  // a household's fields
  Address,
  City,
  PostalCode,
  Phone,
  Name,  // a member's
  Household,
  BirthDate,
  Holder,  // a calling that went from one member to another
  Added,   // a teaching assignment
  Removed,
};

// A household's field that a change can be about: a type of its own, so that every value names a field.
enum class HouseholdText : std::uint8_t { Surname, Address, City, PostalCode, Phone };

// The household's field that a change is about (Surname to Phone), or none for every other field.
inline std::optional<HouseholdText> HouseholdTextOf(ChangedField field) {
  if (field < ChangedField::Surname || field > ChangedField::Phone) return std::nullopt;
  return static_cast<HouseholdText>(static_cast<std::size_t>(field) - static_cast<std::size_t>(ChangedField::Surname));
}

inline ChangedField ChangeOf(HouseholdText text) {
  return static_cast<ChangedField>(static_cast<std::size_t>(ChangedField::Surname) + static_cast<std::size_t>(text));
}

// The text of a household that the field names.
inline std::string_view Household::*HouseholdField(HouseholdText text) {
  static constexpr std::string_view Household::*kFields[] = {&Household::surname, &Household::address, &Household::city,
                                                             &Household::zip, &Household::phone};
  return kFields[static_cast<std::size_t>(text)];
}

// Which of the two exports a record belongs to.
enum class Export : std::uint8_t { Earlier, Current };

inline constexpr std::uint32_t kNoRecord = UINT32_MAX;
// The holder of a calling, in Change::earlier or Change::current, who is a member of a withheld household.
inline constexpr std::uint32_t kWithheldMember = UINT32_MAX - 1;

// One line of the change report. Records are named by their index in their Stake's households(), members(),
// callings() or assignments().
struct Change {
  ChangeSection section = ChangeSection::Changed;
  ChangedField field = ChangedField::None;
  // The export whose household the line is listed under: the earlier one for MovedOut, MembersGone and
  // CallingsEnded, the current one for every other section.
  Export listedIn = Export::Current;
  std::int32_t unitNumber = 0;
  std::uint32_t household = kNoRecord;  // the household it is listed under, in `listedIn`
  // In each export: the household for MovedIn, MovedOut and a household's field, else the member.
  std::uint32_t earlier = kNoRecord;
  std::uint32_t current = kNoRecord;
  // The calling or teaching assignment: the earlier export's for CallingsEnded and a removed assignment, else
  // the current one's. For a member's Household, the household the member was in.
  std::uint32_t record = kNoRecord;
};

struct CompareOptions {
  bool callings = false;     // compare the callings: both exports had theirs read
  bool assignments = false;  // and the teaching assignments
};

// What the change report leaves out of the two exports. A household of the current export is withheld as
// WITHHELD.TXT says; one of the earlier export when WITHHELD.TXT names it by that export's own numbers, or when
// one of its members is a member of a withheld household of the current export, by unit and member number (0
// being no number) or by surname, given name and birth date in any unit: a household renumbered since, moved
// to another unit, or withheld by its new numbers, is still the one that asked.
struct WithheldInBoth {
  WithheldInBoth(const Stake& earlier, const Stake& current, const WithheldHouseholds& withheld);

  std::vector<std::uint8_t> earlier;  // per household of each export: 1 when withheld
  std::vector<std::uint8_t> current;
  WithheldNames names;  // of the members of both exports' withheld households
  ChosenUnits units;    // the units whose changes are listed: WithheldHouseholds::units()
};

// Every change from `earlier` to `current`, in no particular order. The households that `withheld` marks are
// left out of both, and the teachers that it names compare as one unnamed teacher; a change of a unit that it
// does not show is not listed. `step` is called once for
// each household of `current`, for the spinner.
std::vector<Change> CompareStakes(const Stake& earlier, const Stake& current, const WithheldInBoth& withheld,
                                  const CompareOptions& options, const std::function<void()>& step);
// The same with what WITHHELD.TXT gives.
std::vector<Change> CompareStakes(const Stake& earlier, const Stake& current, const WithheldHouseholds& withheld,
                                  const CompareOptions& options, const std::function<void()>& step);

}  // namespace rollcard
