#include "model/member_index.h"

namespace rollcard {

MemberIndex::MemberIndex(STAKE& stake) {
  members_.reserve(static_cast<std::size_t>(stake.memberCount));
  for (FAMILY& family : stake.families()) {
    for (auto* list : {&family.heads, &family.others}) {
      for (PERSON& person : *list) {
        // emplace keeps the first member seen, the one the walk would find.
        members_.emplace(person.memberId, &person);
      }
    }
  }
}

PERSON* MemberIndex::FindByMemberId(std::int32_t memberId) const {
  auto it = members_.find(memberId);
  return it == members_.end() ? nullptr : it->second;
}

}  // namespace rollcard
