// The order of the change report's lines, apart from how the page writes them: by unit, the units in the order
// of their names (a unit as the current export names it, or as the earlier one did when it is gone), then by
// part, then by household in the directory's order, and within a household its own fields before its members.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/stake.h"
#include "model/stake_changes.h"
#include "report/unit_sections.h"

namespace rollcard {

// Where each change goes: its unit's sheet, its part, its household's place in the directory's order, and
// within a household the household's own fields before its members, the earlier export's members before this
// one's, each in the export's order.
struct Placed {
  std::uint32_t unit;
  ChangeSection section;
  std::uint32_t household;
  bool current;
  std::uint32_t member;
  ChangedField field;
  std::uint32_t record;
  const Change* change;
};

// The changes in the order of the page, grouped by unit; `units` is given the units' sections, in that order,
// which Placed::unit indexes (their households are not filled in).
std::vector<Placed> Arrange(const Stake& earlier, const Stake& current, const std::vector<Change>& changes,
                            std::vector<UnitSection>& units);

// How many changes each part has, indexed by ChangeSection.
using PartCounts = std::array<std::size_t, kChangeSections>;

struct UnitCounts {
  std::uint32_t unit;  // as Placed::unit
  PartCounts counts;
};

// The counts of each unit that has changes, in the order of `placed` (Arrange's).
std::vector<UnitCounts> CountByUnit(const std::vector<Placed>& placed);

}  // namespace rollcard
