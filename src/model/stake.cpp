#include "model/stake.h"

namespace rollcard {

std::span<const Member> Stake::Heads(const Household& household) const {
  return {members_.data() + household.membersBegin, household.headsEnd - household.membersBegin};
}

std::span<const Member> Stake::WrittenHeads(const Household& household) const {
  // A household has two heads on paper; any further member at position 1 or 2 is written nowhere.
  constexpr std::size_t kWrittenHeads = 2;
  const std::span<const Member> heads = Heads(household);
  return heads.first(std::min(heads.size(), kWrittenHeads));
}

std::span<const Member> Stake::Others(const Household& household) const {
  return {members_.data() + household.headsEnd, household.membersEnd - household.headsEnd};
}

std::span<const Calling> Stake::Callings(const Member& member) const {
  const std::size_t next = static_cast<std::size_t>(&member - members_.data()) + 1;
  const std::size_t end = next < members_.size() ? members_[next].callingsBegin : callings_.size();
  return {callings_.data() + member.callingsBegin, end - member.callingsBegin};
}

std::span<const TeachingAssignment> Stake::Assignments(const Member& member) const {
  const std::size_t next = static_cast<std::size_t>(&member - members_.data()) + 1;
  const std::size_t end = next < members_.size() ? members_[next].assignmentsBegin : assignments_.size();
  return {assignments_.data() + member.assignmentsBegin, end - member.assignmentsBegin};
}

}  // namespace rollcard
