#include "model/stake.h"

#include <algorithm>

#include "model/surname.h"

namespace rollcard {

namespace {

std::uint64_t FamilyKey(std::int32_t familyId, std::int32_t unitNumber) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(familyId)) << 32) |
         static_cast<std::uint32_t>(unitNumber);
}

}  // namespace

void STAKE::AddUnit(UNIT unit) {
  units_.push_front(std::move(unit));
  // The newest unit stands first in the list, so it is the first match for its number.
  unitNames_[static_cast<std::uint32_t>(units_.front().number)] = &units_.front().name;
}

std::optional<std::string_view> STAKE::FindUnitName(std::int32_t number) const {
  auto it = unitNames_.find(static_cast<std::uint32_t>(number));
  if (it == unitNames_.end()) return std::nullopt;
  return std::string_view(*it->second);
}

FAMILY& STAKE::AddFamily(FAMILY family) {
  families_.push_back(std::move(family));
  IndexFamily(families_.size() - 1);
  return families_.back();
}

void STAKE::IndexFamily(std::size_t index) {
  const FAMILY& family = families_[index];
  byFamilyAndUnit_.emplace(FamilyKey(family.familyId, family.unitNumber), index);
  byFamily_.InsertFirst(family.familyId, index);
}

FAMILY* STAKE::FindFamily(std::int32_t familyId, std::int32_t unitNumber) {
  if (unitNumber == -1) {
    std::optional<std::size_t> index = byFamily_.Find(familyId);
    return index ? &families_[*index] : nullptr;
  }
  auto it = byFamilyAndUnit_.find(FamilyKey(familyId, unitNumber));
  return it == byFamilyAndUnit_.end() ? nullptr : &families_[it->second];
}

void STAKE::OrderMembers() {
  for (FAMILY& family : families_) family.OrderByPosition();
}

void STAKE::SortFamilies() {
  // Sort small keys rather than households, then move each household once. A key holds the first eight
  // folded bytes of the surname, so that most comparisons never touch the households.
  struct Key {
    std::uint64_t prefix;
    std::size_t index;
  };
  std::vector<Key> keys(families_.size());
  for (std::size_t i = 0; i < families_.size(); ++i) keys[i] = {SurnamePrefix(families_[i].surname), i};
  std::stable_sort(keys.begin(), keys.end(), [this](const Key& a, const Key& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    return CompareSurnames(families_[a.index].surname, families_[b.index].surname) < 0;
  });
  std::vector<FAMILY> sorted;
  sorted.reserve(families_.size());
  for (const Key& key : keys) sorted.push_back(std::move(families_[key.index]));
  families_ = std::move(sorted);

  byFamilyAndUnit_.clear();
  byFamily_.Clear();
  for (std::size_t i = 0; i < families_.size(); ++i) IndexFamily(i);
}

}  // namespace rollcard
