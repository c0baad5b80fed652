#include "report/change_arrangement.h"

#include <algorithm>
#include <tuple>

#include "model/key_index.h"

namespace rollcard {

namespace {

// Each household's place in its unit's section of the directory.
std::vector<std::uint32_t> Ranks(const std::vector<UnitSection>& sections, std::size_t households) {
  std::vector<std::uint32_t> rank(households, 0);
  for (const UnitSection& section : sections) {
    for (std::uint32_t i = 0; i < section.households.size(); ++i) rank[section.households[i]] = i;
  }
  return rank;
}

std::uint32_t ListedMember(const Change& change) {
  switch (change.section) {
    case ChangeSection::MovedIn:
    case ChangeSection::MovedOut:
      return 0;
    case ChangeSection::Changed:
      if (change.field <= ChangedField::Phone) return 0;
      break;
    default:
      break;
  }
  const std::uint32_t member =
      change.listedIn == Export::Earlier || change.current == kNoRecord ? change.earlier : change.current;
  return member + 1;
}

}  // namespace

std::vector<Placed> Arrange(const Stake& earlier, const Stake& current, const std::vector<Change>& changes,
                            std::vector<UnitSection>& units) {
  const std::vector<UnitSection> before = UnitSections(earlier);
  const std::vector<UnitSection> now = UnitSections(current);
  const std::vector<std::uint32_t> rankBefore = Ranks(before, earlier.households().size());
  const std::vector<std::uint32_t> rankNow = Ranks(now, current.households().size());
  // A unit is named as the current export names it, and as the earlier one did when it is gone.
  KeyIndex unitOf;
  for (const std::vector<UnitSection>* sections : {&now, &before}) {
    for (const UnitSection& section : *sections) {
      const std::uint64_t key = static_cast<std::uint32_t>(section.unitNumber);
      if (unitOf.Find(key)) continue;
      unitOf.InsertFirst(key, units.size());
      units.push_back({section.name, section.unitNumber, {}});
    }
  }
  std::vector<std::size_t> byName(units.size());
  for (std::size_t i = 0; i < byName.size(); ++i) byName[i] = i;
  std::stable_sort(byName.begin(), byName.end(),
                   [&](std::size_t a, std::size_t b) { return ListsBefore(units[a], units[b]); });
  std::vector<std::uint32_t> unitRank(units.size());
  for (std::uint32_t i = 0; i < byName.size(); ++i) unitRank[byName[i]] = i;

  std::vector<Placed> placed;
  placed.reserve(changes.size());
  for (const Change& change : changes) {
    const std::vector<std::uint32_t>& rank = change.listedIn == Export::Earlier ? rankBefore : rankNow;
    const std::uint32_t member = ListedMember(change);
    // A withheld holder's calling comes after the others of its part: its household's place would tell where
    // its name sorts.
    const bool withheld = member == kWithheldMember + 1;
    placed.push_back({unitRank[*unitOf.Find(static_cast<std::uint32_t>(change.unitNumber))], change.section,
                      withheld ? UINT32_MAX : rank[change.household], change.current != kNoRecord, member, change.field,
                      change.record, &change});
  }
  std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
    return std::tie(a.unit, a.section, a.household, a.current, a.member, a.field, a.record, a.change) <
           std::tie(b.unit, b.section, b.household, b.current, b.member, b.field, b.record, b.change);
  });
  std::vector<UnitSection> ordered;
  ordered.reserve(byName.size());
  for (std::size_t index : byName) ordered.push_back(std::move(units[index]));
  units = std::move(ordered);
  return placed;
}

std::vector<UnitCounts> CountByUnit(const std::vector<Placed>& placed) {
  std::vector<UnitCounts> units;
  for (const Placed& p : placed) {
    if (units.empty() || units.back().unit != p.unit) units.push_back({p.unit, {}});
    ++units.back().counts[static_cast<std::size_t>(p.section)];
  }
  return units;
}

}  // namespace rollcard
