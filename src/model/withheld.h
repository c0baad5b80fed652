// The households that asked to be left out of the lists that are shared, such as the printed directory: named
// by household number in any unit, or by unit number and household number. The contact list, the family
// report, the phone list and the address book are the office's own and ignore it. WithheldNames holds the names
// of their members, so that one of them who teaches is not named as a teacher either.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/household.h"
#include "model/key_index.h"
#include "model/stake.h"

namespace rollcard {

// The units that the shared lists are limited to (ROLLCARD.INI's "units = 1234, 5678"), or every unit.
class ChosenUnits {
 public:
  ChosenUnits() = default;                                      // every unit
  explicit ChosenUnits(std::vector<std::int32_t> unitNumbers);  // these alone

  bool Shows(std::int32_t unitNumber) const;
  bool everyUnit() const { return everyUnit_; }

 private:
  std::vector<std::int32_t> shown_;  // ascending
  bool everyUnit_ = true;
};

// The distinct unit numbers of `stake`'s households, ascending: the units there are to choose among.
std::vector<std::int32_t> UnitNumbersOf(const Stake& stake);

class WithheldHouseholds {
 public:
  // Every household with this number, whatever its unit.
  void AddHouseholdNumber(std::int32_t householdNumber);
  // The household with this unit and household number.
  void AddHousehold(std::int32_t unitNumber, std::int32_t householdNumber);
  // The entries of a whole file, in its order: the tables are made once at their size, and filled a few keys
  // behind the processor's fetches of their slots, as a long file's keys fall at random in a big table.
  struct Line {
    bool anyUnit;  // AddHouseholdNumber, else AddHousehold
    std::int32_t unitNumber;
    std::int32_t householdNumber;
  };
  void AddAll(std::span<const Line> lines);

  bool Withholds(const Household& household) const;
  bool empty() const { return entries_.empty(); }

  // Per household of `stake`, in the order of households(): 1 for one that is withheld, else 0.
  std::vector<std::uint8_t> Flags(const Stake& stake) const;

  // How many households of `stake` that have a head are withheld, and how many of the entries added name no
  // household of `stake` (households move away, and their lines stay), in one walk of the households.
  struct Tally {
    std::size_t withheld = 0;
    std::size_t entriesNotFound = 0;
  };
  Tally Count(const Stake& stake) const;
  std::size_t EntriesNotFound(const Stake& stake) const { return Count(stake).entriesNotFound; }

  // The units the shared lists show: a household of any other unit is left out with its unit, which they name
  // nowhere. It is not withheld: Withholds, Flags and Count know nothing of it, and its members are named where
  // a list names them without their household (a teacher).
  void ShowOnly(ChosenUnits units) { units_ = std::move(units); }
  const ChosenUnits& units() const { return units_; }

 private:
  struct Entry {
    bool anyUnit;
    std::uint32_t key;  // its place among the distinct numbers, or among the distinct pairs
  };

  // How many keys ahead of its use a loop fetches a slot.
  static constexpr std::size_t kFetchAhead = 16;
  std::uint64_t KeyOf(const Line& line) const;
  // Prefetches the slots that Withholds(household) will look at.
  void FetchSlots(const Household& household) const;

  std::vector<Entry> entries_;  // one a line, so that a line given twice counts twice
  // Each distinct household number and each distinct pair of unit and household number, to its place.
  KeyIndex numbers_;
  KeyIndex households_;
  std::uint32_t numberCount_ = 0;
  std::uint32_t householdCount_ = 0;
  ChosenUnits units_;
};

// The names of the members of withheld households, "Surname, Given names" as the export writes a teacher's,
// compared as the sort folds case. Building it and asking it both cost the length of the names: a hash of the
// folded name finds the one name that a confirming comparison then checks.
class WithheldNames {
 public:
  // The members of the households of `stake` that `withheld` (per household, as Flags gives it) marks.
  struct Of {
    const Stake& stake;
    std::span<const std::uint8_t> withheld;
  };

  WithheldNames() = default;  // no one
  explicit WithheldNames(std::initializer_list<Of> exports);

  // Whether `teacher`, a teacher's name as the teachers file gives it, is the name of one of them.
  bool Names(std::string_view teacher) const;
  bool empty() const { return spans_.empty(); }

 private:
  std::string_view NameAt(std::uint32_t index) const {
    return std::string_view(text_).substr(spans_[index].first, spans_[index].second);
  }
  // The place of the name that folds as `name` does, or none.
  std::uint32_t Find(std::string_view name, std::uint64_t hash) const;

  static constexpr std::uint32_t kNone = UINT32_MAX;
  std::string text_;                                            // the names, one after the other
  std::vector<std::pair<std::uint32_t, std::uint32_t>> spans_;  // start and length of each distinct name
  std::vector<std::uint32_t> sameHash_;                         // per name: the next one with the same hash, or kNone
  KeyIndex byHash_;                                             // the first name with each hash
};

}  // namespace rollcard
