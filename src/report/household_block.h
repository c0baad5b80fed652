// The pieces of a household's block, which the directory and the change report share, as HTML (the heading is
// AppendHouseholdHeading): the address, the city line with the postal code, and the phone, each a paragraph when
// not empty; a member's given name, and own surname in parentheses when it is not the household's listed one;
// the birthday ("8 Aug", with `includeSensitive` "8 Aug 1975", nothing when the day is 0); and a member's line
// of the block. A phone, a postal code and a birthday never wrap. And the frame that both pages set their blocks
// in, so that every printed page names its unit at its top, also where the browser draws no margin boxes.
#pragma once

#include <string>
#include <string_view>

#include "model/household.h"
#include "model/member.h"
#include "model/stake.h"

namespace rollcard {

// the address, the city line with the postal code, and the phone, each a paragraph when not empty; a member's
// given name, and own surname in parentheses when it is not the household's listed one; the birthday ("8 Aug",
// with `includeSensitive` "8 Aug 1975", nothing when the day is 0); and a member's line of the block.
void AppendContactLines(const Household& household, std::string& out);
// The city line, "<bdi>Millbrook, ST <span class="nowrap">99001</span></bdi>": the city may wrap in a narrow
// column, its postal code does not.
void AppendCityAndCode(std::string& out, const Household& household);
void AppendNameInHousehold(std::string& out, const Member& member, std::string_view listedSurname);
void AppendBirthday(std::string& out, const Member& member, bool includeSensitive);
void AppendDirectoryMember(std::string& out, const Member& member, std::string_view listedSurname,
                           bool includeSensitive);
// The list of the household's written members, heads first, a line each.
void AppendMemberList(std::string& out, const Stake& stake, const Household& household, bool includeSensitive);

// A table of one cell, of class `tableClass`, whose head row names `unit` (a text of the export), and after ": "
// `part` when not empty (the program's own words), on every printed page the cell runs onto. What goes between
// start and end is the cell's content.
void AppendUnitFrameStart(std::string& out, std::string_view tableClass, std::string_view unit,
                          std::string_view part = {});
void AppendUnitFrameEnd(std::string& out);

}  // namespace rollcard
