// The birthday list, for the notice board: a section per unit, and in it the months, January to December, one
// after another, each a table of the day and the member's name, by day, then surname, then given name. Every
// member that the contact list writes and that has a birthday stands in it once; no year and no age, whatever
// is asked, and households in WITHHELD.TXT are left out.
#pragma once

#include <string>

#include "model/stake.h"
#include "model/withheld.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"

namespace rollcard {

// Writes the list to `path`, dated `today`. Throws FileError when the file cannot be opened or written.
void WriteBirthdayList(const Stake& stake, const WithheldHouseholds& withheld, Files& files, const std::string& path,
                       const Date& today, Console& console);

}  // namespace rollcard
