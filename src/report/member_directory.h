// The member directory: a printable page for the members to keep, unit by unit, with a block per household
// that the contact list writes: its heading ("Castellan, Marco & Ines"), address, city line and postal code,
// phone, and each written member with the day and month of their birthday. No birth year and no age, unless
// sensitive information is asked for, and then every member's whole birth date. Households in WITHHELD.TXT are
// left out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "model/stake.h"
#include "model/withheld.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"

namespace rollcard {

// Writes the directory to `path`, dated `today`; with `includeSensitive` the file is its owner's alone. After
// "done." the console tells what WITHHELD.TXT left out, as every shared page does. Throws FileError when the file
// cannot be opened or written.
void WriteMemberDirectory(const Stake& stake, const WithheldHouseholds& withheld, Files& files, const std::string& path,
                          bool includeSensitive, const Date& today, Console& console);

// Appends the household's block, or nothing when it has no head: its heading, its contact lines and a line for
// each written member (household_block.h).
void WriteDirectoryBlock(const Stake& stake, const Household& household, bool includeSensitive, std::string& out);

}  // namespace rollcard
