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

// A line break and "  ORG-Title, MonYY".
template <class Out>
void CallingLine(const CALLING& calling, Out& out) {
  out.Break();
  out.Literal("  ");
  out.Text(calling.orgCode);
  out.Literal("-");
  out.Text(calling.title);
  out.Literal(", ");
  out.Literal(MonthAbbrev(calling.callingMonth));
  out.Text(calling.callingDate.substr(0, 2));
}

// A line break and "  HT:name" (or VT:, or the kind's own letter) for each teacher's name that is not empty.
template <class Out>
void TeachingLines(const TEACHERS& teachers, Out& out) {
  for (std::string_view name : {teachers.teacher1(), teachers.teacher2()}) {
    if (name.empty()) continue;
    const char kind = static_cast<char>(teachers.kind);  // H, V or whatever the file held
    out.Break();
    out.Literal("  ");
    out.Text(std::string_view(&kind, 1));
    out.Literal("T:");
    out.Text(name);
  }
}

// One member's entry: name, sex, birth data, callings, teaching lines and a line break.
template <class Out>
void Entry(const STAKE& stake, const PERSON& person, bool head, std::string_view familySurname, bool includeSensitive,
           Out& out) {
  out.Text(person.givenName());
  if (CompareSurnames(person.surname(), familySurname) != 0) {
    out.Literal(" (");
    out.Text(person.surname());
    out.Literal(")");
  }
  out.Literal(", ");
  out.Text(CharText(person.sex));
  if (person.birthDay != 0) {
    // Adults and heads show only their birthday unless sensitive information is wanted.
    const bool fullDate = includeSensitive || (!head && person.age <= 20);
    out.Literal(", ");
    Number(out, person.birthDay, true);
    out.Literal(MonthAbbrev(person.birthMonth));
    if (fullDate) {
      Number(out, person.birthYear);
      if (person.age > 0) {
        out.Literal(", ");
        Number(out, person.age);
      }
    }
  }
  if (includeSensitive) {
    out.Literal(", ");
    out.Text(CharText(person.statusFlag));
  }
  for (const CALLING& calling : stake.Callings(person)) CallingLine(calling, out);
  for (const TEACHERS& teachers : stake.Teachers(person)) TeachingLines(teachers, out);
  out.Break();
}

// The first name column of the contact list, which the address book's name shares: the first head's given
// names, and " & " and the second head's when there is one. `heads` is not empty.
template <class Out>
void GivenNames(std::span<const PERSON> heads, Out& out) {
  out.Text(heads[0].givenName());
  if (heads.size() > 1) {
    out.Literal(" & ");
    out.Text(heads[1].givenName());
  }
}

// Every entry of the household's Note, for a household with at least one head.
template <class Out>
void Entries(const STAKE& stake, const FAMILY& family, bool includeSensitive, Out& out) {
  std::span<const PERSON> heads = stake.Heads(family);
  // Heads after the second are written nowhere.
  for (std::size_t i = 0; i < heads.size() && i < 2; ++i) {
    Entry(stake, heads[i], true, family.surname, includeSensitive, out);
  }
  for (const PERSON& other : stake.Others(family)) Entry(stake, other, false, family.surname, includeSensitive, out);
}

}  // namespace rollcard::note
