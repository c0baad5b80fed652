// The pieces of a household's block, which the directory and the change report share, as HTML (the heading is
// AppendHouseholdHeading): the address, the city line with the postal code, and the phone, each a paragraph when
// not empty; a member's given name, and own surname in parentheses when it is not the household's listed one;
// the birthday ("8 Aug", with `includeSensitive` "8 Aug 1975", nothing when the day is 0); and a member's line
// of the block.
#pragma once

#include <string>
#include <string_view>

#include "model/household.h"
#include "model/member.h"

namespace rollcard {

// the address, the city line with the postal code, and the phone, each a paragraph when not empty; a member's
// given name, and own surname in parentheses when it is not the household's listed one; the birthday ("8 Aug",
// with `includeSensitive` "8 Aug 1975", nothing when the day is 0); and a member's line of the block.
void AppendContactLines(const Household& household, std::string& out);
void AppendNameInHousehold(std::string& out, const Member& member, std::string_view listedSurname);
void AppendBirthday(std::string& out, const Member& member, bool includeSensitive);
void AppendDirectoryMember(std::string& out, const Member& member, std::string_view listedSurname,
                           bool includeSensitive);

}  // namespace rollcard
