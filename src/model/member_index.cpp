#include "model/member_index.h"

#include <algorithm>

namespace rollcard {

MemberIndex::MemberIndex(STAKE& stake) {
  members_.reserve(static_cast<std::size_t>(stake.memberCount));
  for (FAMILY& family : stake.families()) {
    for (auto* list : {&family.heads, &family.others}) {
      for (PERSON& person : *list) members_.emplace_back(person.memberId, &person);
    }
  }
  // Stable: of the members with one number, the one the walk meets first stays first.
  std::stable_sort(members_.begin(), members_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

PERSON* MemberIndex::FindByMemberId(std::int32_t memberId) const {
  auto it = std::lower_bound(members_.begin(), members_.end(), memberId,
                             [](const auto& entry, std::int32_t value) { return entry.first < value; });
  return (it != members_.end() && it->first == memberId) ? it->second : nullptr;
}

}  // namespace rollcard
