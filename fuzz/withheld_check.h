// The fuzzers' oracle for the shared pages: no name of a member of a withheld household is on the page. A name
// is looked for only when the page could not hold it for another reason: a name of letters and digits, both,
// of six bytes or more, that no text of the exports that the page may show holds (the other members' and
// households' texts, the units, the callings, the teachers that are not withheld). Such a name could only
// come from the withheld member. Of an earlier export, a member with the surname, given name and birth date of
// a withheld member of the current one is that member, and so shows nothing either.
#pragma once

#include <string_view>

#include "model/stake.h"
#include "model/withheld.h"

namespace rollcard::fuzz {

// Traps when `page` holds such a name of a member of a household of `current`, or of `earlier` when there is
// one, that `withheld` names.
void CheckNoWithheldName(std::string_view page, const WithheldHouseholds& withheld, const Stake& current,
                         const Stake* earlier = nullptr);

}  // namespace rollcard::fuzz
