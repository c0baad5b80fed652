// A household: its heads (positions 1 and 2) and other members, each list in ascending position with equal
// positions in order of arrival, and the contact fields taken from its position-1 member.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/person.h"

namespace rollcard {

struct FAMILY {
  std::vector<PERSON> heads;
  std::vector<PERSON> others;
  std::string surname;  // the fields from surname to phone stay empty without a position-1 member
  std::string address;
  std::string city;
  std::string zip;
  std::string phone;
  std::int32_t familyId = 0;
  std::int32_t unitNumber = 0;
  std::string unitName;

  // Adds a member to `list` (heads or others), behind every member of lower or equal position. Appending is
  // O(1); a member that arrives out of order is put in place by OrderByPosition, so that a household of any
  // size and order costs O(n log n) in all.
  void InsertByPosition(std::vector<PERSON>& list, PERSON&& person);

  // Completes the position order of both lists. Must run after the last InsertByPosition and before any
  // lookup or report reads the lists.
  void OrderByPosition();

  // The first member with this position, heads searched before others; null when there is none.
  PERSON* FindByPosition(std::int32_t position);

  // The first member with this member number, heads searched before others; null when there is none.
  PERSON* FindByMemberId(std::int32_t memberId);

 private:
  bool ordered_ = true;
};

}  // namespace rollcard
