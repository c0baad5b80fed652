// The whole data set of one run: the unit names and the households with their members. The lookups answer
// from hash indexes with exactly the first match that a walk of the lists from their heads would give.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/family.h"
#include "model/number_index.h"

namespace rollcard {

struct UNIT {
  std::int32_t number = 0;
  std::string name;
};

class STAKE {
 public:
  STAKE() = default;
  // Move only: the unit index points into the unit list, which a copy would not carry along.
  STAKE(STAKE&&) = default;
  STAKE& operator=(STAKE&&) = default;
  STAKE(const STAKE&) = delete;
  STAKE& operator=(const STAKE&) = delete;

  std::int64_t familyCount = 0;  // households created while reading the membership file
  std::int64_t memberCount = 0;  // membership records read
  int fileType = 0;              // layout of the membership file, 1 to 3; 0 until its first line

  // Newest first: a unit added later stands before the ones added earlier.
  const std::deque<UNIT>& units() const { return units_; }
  // In order of creation until SortFamilies, in surname order after it. Households can be changed in place
  // but not added or removed through these views.
  std::span<const FAMILY> families() const { return families_; }
  std::span<FAMILY> families() { return families_; }

  // Puts a unit at the front of the unit list.
  void AddUnit(UNIT unit);

  // The name of the first unit of the list with this number, so the one added last; none when no unit has it.
  // The view lives as long as the STAKE.
  std::optional<std::string_view> FindUnitName(std::int32_t number) const;

  // Appends a household, whose pair of familyId and unitNumber no household may have yet.
  FAMILY& AddFamily(FAMILY family);

  // The first household of the list with this household number and unit number; unit number -1 matches any
  // unit. Null when there is none.
  FAMILY* FindFamily(std::int32_t familyId, std::int32_t unitNumber);

  // Puts the members of every household in position order; see FAMILY::OrderByPosition.
  void OrderMembers();

  // Stable sort of the households by CompareSurnames of their surnames.
  void SortFamilies();

 private:
  void IndexFamily(std::size_t index);

  std::deque<UNIT> units_;  // a deque keeps the names in place while units are added at the front
  std::unordered_map<std::uint64_t, const std::string*, MixedHash> unitNames_;
  std::vector<FAMILY> families_;
  // Both indexes keep the first household of the list for their key; unit numbers come from 12 columns, too
  // wide for a table, so that pair goes through the mixed hash.
  std::unordered_map<std::uint64_t, std::size_t, MixedHash> byFamilyAndUnit_;
  NumberIndex byFamily_;
};

}  // namespace rollcard
