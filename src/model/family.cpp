#include "model/family.h"

#include <algorithm>

namespace rollcard {

namespace {

bool ByPosition(const PERSON& a, const PERSON& b) { return a.position < b.position; }

// Both lists are in ascending position, so the first match of a list is its lower bound.
PERSON* FindInOrdered(std::vector<PERSON>& list, std::int32_t position) {
  auto it = std::lower_bound(list.begin(), list.end(), position,
                             [](const PERSON& p, std::int32_t value) { return p.position < value; });
  return (it != list.end() && it->position == position) ? &*it : nullptr;
}

}  // namespace

void FAMILY::InsertByPosition(std::vector<PERSON>& list, PERSON&& person) {
  if (!list.empty() && person.position < list.back().position) ordered_ = false;
  list.push_back(std::move(person));
}

void FAMILY::OrderByPosition() {
  if (ordered_) return;
  // Stable: members of equal position keep their order of arrival.
  std::stable_sort(heads.begin(), heads.end(), ByPosition);
  std::stable_sort(others.begin(), others.end(), ByPosition);
  ordered_ = true;
}

PERSON* FAMILY::FindByPosition(std::int32_t position) {
  if (PERSON* head = FindInOrdered(heads, position)) return head;
  return FindInOrdered(others, position);
}

PERSON* FAMILY::FindByMemberId(std::int32_t memberId) {
  for (auto* list : {&heads, &others}) {
    for (PERSON& person : *list) {
      if (person.memberId == memberId) return &person;
    }
  }
  return nullptr;
}

}  // namespace rollcard
