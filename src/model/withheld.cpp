#include "model/withheld.h"

#include <algorithm>

#include "model/surname.h"
#include "model/unpredictable_hash.h"

namespace rollcard {

namespace {

// The place of `key` in `index`, given the next place when it has none yet.
std::uint32_t PlaceOf(KeyIndex& index, std::uint64_t key, std::uint32_t& count) {
  const auto place = static_cast<std::uint32_t>(index.InsertFirst(key, count));
  if (place == count) ++count;
  return place;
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

void WithheldHouseholds::AddAll(std::span<const Line> lines) {
  const auto numbers = static_cast<std::size_t>(
      std::count_if(lines.begin(), lines.end(), [](const Line& line) { return line.anyUnit; }));
  entries_.reserve(entries_.size() + lines.size());
  numbers_.Reserve(numberCount_ + numbers);
  households_.Reserve(householdCount_ + lines.size() - numbers);
  auto fetch = [&](const Line& line) { (line.anyUnit ? numbers_ : households_).Prefetch(KeyOf(line)); };
  for (std::size_t i = 0; i < std::min(kFetchAhead, lines.size()); ++i) fetch(lines[i]);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i + kFetchAhead < lines.size()) fetch(lines[i + kFetchAhead]);
    if (lines[i].anyUnit) {
      AddHouseholdNumber(lines[i].householdNumber);
    } else {
      AddHousehold(lines[i].unitNumber, lines[i].householdNumber);
    }
  }
}

void WithheldHouseholds::FetchSlots(const Household& household) const {
  numbers_.Prefetch(NumberKey(household.householdNumber));
  households_.Prefetch(HouseholdKey(household.unitNumber, household.householdNumber));
}

std::uint64_t WithheldHouseholds::KeyOf(const Line& line) const {
  return line.anyUnit ? NumberKey(line.householdNumber) : HouseholdKey(line.unitNumber, line.householdNumber);
}

std::vector<std::int32_t> UnitNumbersOf(const Stake& stake) {
  std::vector<std::int32_t> numbers;
  numbers.reserve(stake.householdCount());
  for (const Household& household : stake.households()) numbers.push_back(household.unitNumber);
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

ChosenUnits::ChosenUnits(std::vector<std::int32_t> unitNumbers) : shown_(std::move(unitNumbers)), everyUnit_(false) {
  std::sort(shown_.begin(), shown_.end());
}

bool ChosenUnits::Shows(std::int32_t unitNumber) const {
  return everyUnit_ || std::binary_search(shown_.begin(), shown_.end(), unitNumber);
}

bool WithheldHouseholds::Withholds(const Household& household) const {
  if (entries_.empty()) return false;
  return numbers_.Find(NumberKey(household.householdNumber)) ||
         households_.Find(HouseholdKey(household.unitNumber, household.householdNumber));
}

std::vector<std::uint8_t> WithheldHouseholds::Flags(const Stake& stake) const {
  std::vector<std::uint8_t> flags(stake.households().size(), 0);
  if (entries_.empty()) return flags;
  const std::span<const Household> households = stake.households();
  for (std::size_t h = 0; h < flags.size(); ++h) {
    if (h + kFetchAhead < flags.size()) FetchSlots(households[h + kFetchAhead]);
    flags[h] = Withholds(households[h]) ? 1 : 0;
  }
  return flags;
}

WithheldHouseholds::Tally WithheldHouseholds::Count(const Stake& stake) const {
  Tally tally;
  if (entries_.empty()) return tally;
  std::vector<std::uint8_t> numberFound(numberCount_, 0);
  std::vector<std::uint8_t> householdFound(householdCount_, 0);
  const std::span<const Household> households = stake.households();
  for (std::size_t h = 0; h < households.size(); ++h) {
    if (h + kFetchAhead < households.size()) FetchSlots(households[h + kFetchAhead]);
    const Household& household = households[h];
    const std::optional<std::size_t> number = numbers_.Find(NumberKey(household.householdNumber));
    const std::optional<std::size_t> pair =
        households_.Find(HouseholdKey(household.unitNumber, household.householdNumber));
    if (number) numberFound[*number] = 1;
    if (pair) householdFound[*pair] = 1;
    if ((number || pair) && !stake.WrittenHeads(household).empty()) ++tally.withheld;
  }
  for (const Entry& entry : entries_) {
    if ((entry.anyUnit ? numberFound : householdFound)[entry.key] == 0) ++tally.entriesNotFound;
  }
  return tally;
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
