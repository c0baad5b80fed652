#include "withheld_check.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace rollcard::fuzz {

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A name that no text of the program's own can make: only letters and digits, some of each, six or more.
bool Distinctive(std::string_view name) {
  bool letter = false;
  bool digit = false;
  for (char c : name) {
    if (!IsLetter(c) && !IsDigit(c)) return false;
    letter = letter || IsLetter(c);
    digit = digit || IsDigit(c);
  }
  return name.size() >= 6 && letter && digit;
}

using Person = std::tuple<std::string_view, std::string_view, std::string_view>;

Person PersonOf(const Member& member) { return {member.surname(), member.givenName(), member.birthDate}; }

}  // namespace

void CheckNoWithheldName(std::string_view page, const WithheldHouseholds& withheld, const Stake& current,
                         const Stake* earlier) {
  if (withheld.empty()) return;
  const std::vector<std::uint8_t> currentFlags = withheld.Flags(current);
  const std::vector<std::uint8_t> earlierFlags = earlier ? withheld.Flags(*earlier) : std::vector<std::uint8_t>();
  const WithheldNames teachers = earlier ? WithheldNames({{current, currentFlags}, {*earlier, earlierFlags}})
                                         : WithheldNames({{current, currentFlags}});
  std::vector<std::string_view> names;
  std::vector<Person> people;  // of the current export's withheld households
  std::string shown;           // every text that the page may show, each behind a NUL, which no text holds
  auto show = [&](std::string_view text) { shown.append(text).push_back('\0'); };
  auto showTeachers = [&](const TeachingAssignment& a) {
    for (std::string_view teacher : {a.teacher1(), a.teacher2()}) {
      if (!teachers.Names(teacher)) show(teacher);
    }
  };
  // The earlier export after the current one, so that its members can be told from the withheld.
  for (const Stake* stake : {&current, earlier}) {
    if (!stake) continue;
    const bool isCurrent = stake == &current;
    if (!isCurrent) std::sort(people.begin(), people.end());
    const std::vector<std::uint8_t>& flags = isCurrent ? currentFlags : earlierFlags;
    const std::span<const Household> households = stake->households();
    for (std::size_t h = 0; h < households.size(); ++h) {
      const Household& household = households[h];
      show(household.unitName);
      const bool left = flags[h] != 0;
      if (!left) {
        for (std::string_view text : {household.address, household.city, household.zip, household.phone}) show(text);
        if (isCurrent) show(household.surname);
      }
      for (std::uint32_t m = household.membersBegin; m < household.membersEnd; ++m) {
        const Member& member = stake->members()[m];
        for (const Calling& calling : stake->Callings(member)) {
          show(calling.orgCode);
          show(calling.title);
        }
        for (const TeachingAssignment& a : stake->Assignments(member)) showTeachers(a);
        if (left) {
          names.push_back(member.surname());
          names.push_back(member.givenName());
          if (isCurrent) people.push_back(PersonOf(member));
        } else if (isCurrent || !std::binary_search(people.begin(), people.end(), PersonOf(member))) {
          show(member.surname());
          show(member.givenName());
        }
      }
    }
    for (const Calling& calling : stake->unmatchedCallings()) {
      show(calling.orgCode);
      show(calling.title);
    }
    for (const TeachingAssignment& a : stake->unmatchedAssignments()) showTeachers(a);
  }
  for (std::string_view name : names) {
    if (!Distinctive(name) || shown.find(name) != std::string::npos) continue;
    if (page.find(name) != std::string_view::npos) __builtin_trap();
  }
}

}  // namespace rollcard::fuzz
