// The Note of a household's record, shared by the contact list and the address book: one entry per written
// member (the first two heads, then the others) with sex and birth data, its callings and its teaching lines,
// each entry ending with a line break. How text and line breaks are put into the file is the caller's: `Out`
// has Text(value) for the records' texts, Literal(text) for the program's own, and Break() for a line break.
#pragma once

#include <charconv>
#include <span>
#include <string_view>

#include "model/stake.h"
#include "model/surname.h"
#include "report/audience.h"
#include "report/month.h"

namespace rollcard::note {

template <class Out>
void Number(Out& out, int value, bool twoDigits = false) {
  char digits[16];
  char* end = digits;
  // "%02d": at least two characters, a leading zero for 0 to 9.
  if (twoDigits && value >= 0 && value < 10) *end++ = '0';
  end = std::to_chars(end, digits + sizeof digits, value).ptr;
  out.Literal(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

// When a calling began: the month's abbreviation and the year's two digits ("Mar23").
template <class Out>
void Since(const Calling& calling, Out& out) {
  out.Literal(MonthAbbrev(calling.callingMonth));
  out.Text(calling.callingDate.substr(0, 2));
}

// A line break and "  ORG-Title, MonYY".
template <class Out>
void CallingLine(const Calling& calling, Out& out) {
  out.Break();
  out.Literal("  ");
  out.Text(calling.orgCode);
  out.Literal("-");
  out.Text(calling.title);
  out.Literal(", ");
  Since(calling, out);
}

// A line break and "  HT:name" (or VT:, or the kind's own letter) for each teacher's name that is not empty.
template <class Out>
void TeachingLines(const TeachingAssignment& assignment, Out& out) {
  for (std::string_view name : {assignment.teacher1(), assignment.teacher2()}) {
    if (name.empty()) continue;
    const char kind = static_cast<char>(assignment.kind);  // H, V or whatever the file held
    out.Break();
    out.Literal("  ");
    out.Text(std::string_view(&kind, 1));
    out.Literal("T:");
    out.Text(name);
  }
}

// A member's name within its household, as every report writes it: the given name, and the member's own
// surname in brackets when it is not the household's ("Ines (Delgado)").
template <class Out>
void NameInHousehold(const Member& member, std::string_view householdSurname, Out& out) {
  out.Text(member.givenName());
  if (CompareSurnames(member.surname(), householdSurname) != 0) {
    out.Literal(" (");
    out.Text(member.surname());
    out.Literal(")");
  }
}

// One member's entry: name, sex, birth data, callings, teaching lines and a line break.
template <class Out>
void Entry(const Stake& stake, const Member& member, bool head, std::string_view householdSurname,
           bool includeSensitive, Out& out) {
  NameInHousehold(member, householdSurname, out);
  out.Literal(", ");
  out.Text(CharText(member.sex));
  if (member.birthDay != 0) {
    out.Literal(", ");
    Number(out, member.birthDay, true);
    out.Literal(MonthAbbrev(member.birthMonth));
    if (ShowsFullBirthDate(member, head, includeSensitive)) {
      Number(out, member.birthYear);
      if (member.age > 0) {
        out.Literal(", ");
        Number(out, member.age);
      }
    }
  }
  if (includeSensitive) {
    out.Literal(", ");
    out.Text(CharText(member.statusFlag));
  }
  for (const Calling& calling : stake.Callings(member)) CallingLine(calling, out);
  for (const TeachingAssignment& assignment : stake.Assignments(member)) TeachingLines(assignment, out);
  out.Break();
}

// The first name column of the contact list, which the address book's name shares: the first head's given
// names, and " & " and the second head's when there is one. `heads` are a household's WrittenHeads, not empty.
template <class Out>
void GivenNames(std::span<const Member> heads, Out& out) {
  out.Text(heads[0].givenName());
  if (heads.size() > 1) {
    out.Literal(" & ");
    out.Text(heads[1].givenName());
  }
}

// Every entry of the household's Note, for a household with at least one head.
template <class Out>
void Entries(const Stake& stake, const Household& household, bool includeSensitive, Out& out) {
  for (const Member& head : stake.WrittenHeads(household)) {
    Entry(stake, head, true, household.surname, includeSensitive, out);
  }
  for (const Member& other : stake.Others(household))
    Entry(stake, other, false, household.surname, includeSensitive, out);
}

}  // namespace rollcard::note
