// Fetching a household's records into the cache a few households ahead of the writer that walks them.
#include "model/stake.h"
#include "platform/processor.h"

namespace rollcard {

namespace {

// Enough of a big household to cover what its first lines need; the rest the writer meets in order.
constexpr std::size_t kPrefetchMembers = 8;

void PrefetchBytes(const void* data, std::size_t size) {
  if (size == 0) return;
  const char* bytes = static_cast<const char*>(data);
  for (std::size_t offset = 0; offset < size; offset += 64) PrefetchForRead(bytes + offset);
  PrefetchForRead(bytes + size - 1);
}

void PrefetchText(std::string_view text) {
  if (!text.empty()) PrefetchForRead(text.data());
}

}  // namespace

void Stake::Prefetch(std::uint32_t index, std::size_t stage) const {
  const Household& household = households_[index];
  if (stage == 0) {
    PrefetchBytes(&household, sizeof household);
    return;
  }
  const std::size_t begin = household.membersBegin;
  const std::size_t end = std::min<std::size_t>(household.membersEnd, begin + kPrefetchMembers);
  if (stage == 1) {
    // One member more: its starts end the last one's lists.
    PrefetchBytes(members_.data() + begin, (std::min(end + 1, members_.size()) - begin) * sizeof(Member));
    for (std::string_view text : {household.surname, household.address, household.city, household.phone}) {
      PrefetchText(text);
    }
    return;
  }
  for (std::size_t m = begin; m < end; ++m) {
    const Member& member = members_[m];
    const std::span<const Calling> callings = Callings(member);
    const std::span<const TeachingAssignment> assignments = Assignments(member);
    if (stage == 2) {
      // Both names lie in the one name text, and a member's texts were kept together.
      PrefetchText(member.surname());
      PrefetchBytes(callings.data(), callings.size_bytes());
      PrefetchBytes(assignments.data(), assignments.size_bytes());
      continue;
    }
    for (const Calling& calling : callings.first(std::min<std::size_t>(callings.size(), kPrefetchMembers))) {
      PrefetchText(calling.orgCode);  // kept just before its title
    }
    for (const TeachingAssignment& assignment :
         assignments.first(std::min<std::size_t>(assignments.size(), kPrefetchMembers))) {
      PrefetchText(assignment.teacher1());  // kept just before the second
    }
  }
}

}  // namespace rollcard
