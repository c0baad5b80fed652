// A household's heading as the printable pages and the member spreadsheet show it: its listed surname, a comma
// and the given names of its written heads ("Castellan, Marco & Ines"); only the given names when it has no
// surname to be listed under, and "Household 1234-105" (unit and number) when it has no head or no name to show.
// A head whose given name is blank is left out of the given names. `Append` converts and escapes each text of
// the export for the report's format.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "model/stake.h"
#include "report/name_parts.h"
#include "report/note.h"
#include "report/report_file.h"
#include "report/unit_sections.h"

namespace rollcard {

template <void (*Append)(std::string&, std::string_view)>
void AppendHouseholdHeadingAs(std::string& out, const Stake& stake, const Household& household) {
  const std::size_t start = out.size();
  const std::span<const Member> heads = stake.WrittenHeads(household);
  if (!heads.empty()) {
    Append(out, ListedSurname(stake, household));
    const bool surname = out.size() != start;
    if (surname) out.append(", ");
    NameParts<Append> names(out);
    note::GivenNames(heads, names);
    if (surname && names.empty()) out.resize(out.size() - 2);  // no given name to follow the comma
  }
  if (out.size() == start) {
    out.append("Household ");
    AppendHouseholdNumbers(out, household);
  }
}

}  // namespace rollcard
