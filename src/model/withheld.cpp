#include "model/withheld.h"

#include "model/surname.h"
#include "model/unpredictable_hash.h"

namespace rollcard {

namespace {

// The place of `key` in `index`, given the next place when it has none yet.
std::uint32_t PlaceOf(KeyIndex& index, std::uint64_t key, std::uint32_t& count) {
  if (std::optional<std::size_t> place = index.Find(key)) return static_cast<std::uint32_t>(*place);
  index.InsertFirst(key, count);
  return count++;
}

std::uint64_t NumberKey(std::int32_t householdNumber) { return static_cast<std::uint32_t>(householdNumber); }

// A hash of the folded bytes of `name` and of its length, through the run's unpredictable hash: equal under the
// fold, equal hashes; and no crafted set of names can be made to share one.
std::uint64_t FoldedHash(std::string_view name) {
  const UnpredictableHash mix;
  std::uint64_t hash = mix(name.size());
  for (std::size_t offset = 0; offset < name.size(); offset += 8) hash = mix(hash ^ SurnameBytes(name, offset));
  return hash;
}

}  // namespace

void WithheldHouseholds::AddHouseholdNumber(std::int32_t householdNumber) {
  entries_.push_back({true, PlaceOf(numbers_, NumberKey(householdNumber), numberCount_)});
}

void WithheldHouseholds::AddHousehold(std::int32_t unitNumber, std::int32_t householdNumber) {
  entries_.push_back({false, PlaceOf(households_, HouseholdKey(unitNumber, householdNumber), householdCount_)});
}

bool WithheldHouseholds::Withholds(const Household& household) const {
  if (entries_.empty()) return false;
  return numbers_.Find(NumberKey(household.householdNumber)) ||
         households_.Find(HouseholdKey(household.unitNumber, household.householdNumber));
}

std::vector<std::uint8_t> WithheldHouseholds::Flags(const Stake& stake) const {
  std::vector<std::uint8_t> flags(stake.households().size(), 0);
  if (entries_.empty()) return flags;
  for (std::size_t h = 0; h < flags.size(); ++h) flags[h] = Withholds(stake.households()[h]) ? 1 : 0;
  return flags;
}

std::size_t WithheldHouseholds::EntriesNotFound(const Stake& stake) const {
  if (entries_.empty()) return 0;
  std::vector<std::uint8_t> numberFound(numberCount_, 0);
  std::vector<std::uint8_t> householdFound(householdCount_, 0);
  for (const Household& household : stake.households()) {
    if (std::optional<std::size_t> place = numbers_.Find(NumberKey(household.householdNumber))) {
      numberFound[*place] = 1;
    }
    if (std::optional<std::size_t> place =
            households_.Find(HouseholdKey(household.unitNumber, household.householdNumber))) {
      householdFound[*place] = 1;
    }
  }
  std::size_t notFound = 0;
  for (const Entry& entry : entries_) {
    if ((entry.anyUnit ? numberFound : householdFound)[entry.key] == 0) ++notFound;
  }
  return notFound;
}

WithheldNames::WithheldNames(std::initializer_list<Of> exports) {
  std::string name;
  for (const Of& of : exports) {
    const std::span<const Household> households = of.stake.households();
    for (std::size_t h = 0; h < households.size(); ++h) {
      if (!of.withheld[h]) continue;
      const Household& household = households[h];
      for (std::uint32_t m = household.membersBegin; m < household.membersEnd; ++m) {
        const Member& member = of.stake.members()[m];
        name.assign(member.surname()).append(", ").append(member.givenName());
        const std::uint64_t hash = FoldedHash(name);
        if (Find(name, hash) != kNone) continue;
        const auto index = static_cast<std::uint32_t>(spans_.size());
        spans_.emplace_back(static_cast<std::uint32_t>(text_.size()), static_cast<std::uint32_t>(name.size()));
        text_.append(name);
        sameHash_.push_back(kNone);
        if (std::optional<std::size_t> first = byHash_.Find(hash)) {
          // Another name with this hash, which only chance gives: behind it, in its chain.
          std::uint32_t last = static_cast<std::uint32_t>(*first);
          while (sameHash_[last] != kNone) last = sameHash_[last];
          sameHash_[last] = index;
        } else {
          byHash_.InsertFirst(hash, index);
        }
      }
    }
  }
}

std::uint32_t WithheldNames::Find(std::string_view name, std::uint64_t hash) const {
  const std::optional<std::size_t> first = byHash_.Find(hash);
  for (std::uint32_t i = first ? static_cast<std::uint32_t>(*first) : kNone; i != kNone; i = sameHash_[i]) {
    if (CompareSurnames(NameAt(i), name) == 0) return i;
  }
  return kNone;
}

bool WithheldNames::Names(std::string_view teacher) const {
  if (spans_.empty()) return false;
  return Find(teacher, FoldedHash(teacher)) != kNone;
}

}  // namespace rollcard
