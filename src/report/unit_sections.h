// The households of the printable lists, unit by unit: one section per unit, the units in the order of their
// names under the surname comparison, and in each the households that the contact list writes, in its order,
// save that a household without a member at position 1 is listed under its first head's surname.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/stake.h"

namespace rollcard {

struct UnitSection {
  std::string name;  // the unit's name, or its number when the unit names file gives it none
  std::int32_t unitNumber = 0;
  std::vector<std::uint32_t> households;  // indexes into Stake::households()
};

// With `everyHousehold`, the households without a head are in their unit's section too, first, as they have no
// surname to be listed under.
std::vector<UnitSection> UnitSections(const Stake& stake, bool everyHousehold = false);

// The sections' names, in their order: the lines of a page's first sheet, and its sections' names.
std::vector<std::string> NamesOf(const std::vector<UnitSection>& sections);

// The name of the unit of `household`, or its number when it has none; and whether one unit's section comes
// before another's: by name under the surname comparison, then by number.
std::string UnitSectionName(const Household& household);
bool ListsBefore(const UnitSection& a, const UnitSection& b);

// The surname a household is listed under: its own, or, when it has none, its first written head's.
std::string_view ListedSurname(const Stake& stake, const Household& household);

}  // namespace rollcard
