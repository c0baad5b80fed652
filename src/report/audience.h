// Who a report is for, and so how much of a member's birth date it shows: a policy of the reports, not a fact
// of the member.
#pragma once

#include "model/member.h"

namespace rollcard {

// Who a report is for. The clerk's own reports show children's birth years; the lists that are shared, such as
// the printed directory, show no year at all, as they leave the building.
enum class Audience { Office, Shared };

// Whether a report shows a member's whole birth date (the year, and in the office's reports the age when above
// 0) rather than the day and month alone: in the office's reports for children, members who are not heads and
// are 20 or younger; in every report for everyone when sensitive information is wanted. A member whose birthDay
// is 0 shows no birth data at all.
inline bool ShowsFullBirthDate(const Member& member, bool head, bool includeSensitive,
                               Audience audience = Audience::Office) {
  return includeSensitive || (audience == Audience::Office && !head && member.age <= 20);
}

}  // namespace rollcard
