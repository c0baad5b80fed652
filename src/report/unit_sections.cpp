#include "report/unit_sections.h"

#include <algorithm>
#include <optional>

#include "model/key_index.h"
#include "model/surname.h"

namespace rollcard {

std::string_view ListedSurname(const Stake& stake, const Household& household) {
  if (!household.surname.empty()) return household.surname;
  const std::span<const Member> heads = stake.WrittenHeads(household);
  return heads.empty() ? std::string_view() : heads[0].surname();
}

std::vector<std::string> NamesOf(const std::vector<UnitSection>& sections) {
  std::vector<std::string> names;
  names.reserve(sections.size());
  for (const UnitSection& section : sections) names.push_back(section.name);
  return names;
}

std::vector<UnitSection> UnitSections(const Stake& stake, bool everyHousehold) {
  std::vector<UnitSection> sections;
  std::vector<bool> hasLateSurname;  // per section: a household listed under its head's surname
  KeyIndex sectionOfUnit;
  const std::span<const Household> households = stake.households();
  for (std::uint32_t index : stake.householdOrder()) {
    const Household& household = households[index];
    if (!everyHousehold && stake.WrittenHeads(household).empty()) continue;
    const std::uint64_t key = static_cast<std::uint32_t>(household.unitNumber);
    std::optional<std::size_t> section = sectionOfUnit.Find(key);
    if (!section) {
      section = sections.size();
      sectionOfUnit.InsertFirst(key, *section);
      UnitSection& added = sections.emplace_back();
      added.name = UnitSectionName(household);
      added.unitNumber = household.unitNumber;
      hasLateSurname.push_back(false);
    }
    sections[*section].households.push_back(index);
    if (household.surname.empty()) hasLateSurname[*section] = true;
  }
  // The contact list's order puts a household without a surname first; such a household moves to its head's
  // surname. A stable sort keeps the contact list's order among equal surnames.
  for (std::size_t s = 0; s < sections.size(); ++s) {
    if (!hasLateSurname[s]) continue;
    std::stable_sort(
        sections[s].households.begin(), sections[s].households.end(), [&](std::uint32_t a, std::uint32_t b) {
          return CompareSurnames(ListedSurname(stake, households[a]), ListedSurname(stake, households[b])) < 0;
        });
  }
  std::stable_sort(sections.begin(), sections.end(), ListsBefore);
  return sections;
}

std::string UnitSectionName(const Household& household) {
  return household.unitName.empty() ? std::to_string(household.unitNumber) : std::string(household.unitName);
}

bool ListsBefore(const UnitSection& a, const UnitSection& b) {
  const int byName = CompareSurnames(a.name, b.name);
  return byName != 0 ? byName < 0 : a.unitNumber < b.unitNumber;
}

}  // namespace rollcard
