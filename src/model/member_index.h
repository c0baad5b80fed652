// Member lookup by member number across all households, built once over the complete household list.
// It answers what asking each household in list order (FAMILY::FindByMemberId) would: the first household
// that holds the number, and in it the first head, else the first other member.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "model/stake.h"

namespace rollcard {

class MemberIndex {
 public:
  // Indexes `stake`, whose households and members must not change while the index is used.
  explicit MemberIndex(STAKE& stake);

  // Null when no household holds the number.
  PERSON* FindByMemberId(std::int32_t memberId) const;

 private:
  // Sorted by member number, members of equal number in walk order: one allocation for the whole stake.
  std::vector<std::pair<std::int32_t, PERSON*>> members_;
};

}  // namespace rollcard
