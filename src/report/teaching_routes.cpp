#include "report/teaching_routes.h"

#include <algorithm>
#include <cstdint>
#include <memory_resource>
#include <string>
#include <vector>

#include "model/surname.h"
#include "platform/replacement_file.h"
#include "report/household_block.h"
#include "report/html_page.h"
#include "report/report_file.h"
#include "report/shared_page.h"
#include "report/unit_sections.h"

namespace rollcard {

namespace {

// The phone's column holds the longest phone with an extension, "+1 (555) 0155 x1234", on A4 too; the members
// take what is left, as a household's can be many.
constexpr std::string_view kRoutesStyle =
    ".route col:nth-child(1) { width: 26%; } .route col:nth-child(2) { width: 24%; }\r\n"
    ".route col:nth-child(3) { width: 19%; }\r\n"
    ".households col:nth-child(1) { width: 40%; } .households col:nth-child(2) { width: 37%; }\r\n"
    ".unmatched col:nth-child(1) { width: 8%; } .unmatched col:nth-child(2) { width: 56%; }\r\n"
    "h3 { margin: 0.6em 0 0.2em; } h3.kind { font-size: 12pt; margin-top: 1em; }\r\n";

// A pair of more households than this may be taller than a page: its heading keeps only its first rows with it,
// and the rest go on in a table whose running row names the pair too. Any shorter pair prints on one page.
constexpr std::size_t kTallPair = 12;

// One assignment, with what sorting and writing it needs copied out as the households are walked in order, so
// that neither touches the member or the assignment again.
struct Assigned {
  std::uint32_t unit;           // the section of the household's unit
  std::uint64_t teacherPrefix;  // the first teacher's first eight folded bytes: most comparisons end here
  int kind;
  std::uint32_t rank;  // the household's place in the directory's order
  std::uint32_t household;
  std::uint32_t place;  // the assignment's place in the walk, for the order of one household's members
  std::string_view teacher1, teacher2, member;
};

// Home teaching first, then visiting teaching, then any other kind the file holds, by its byte (the kind is
// kept as a signed char: a byte from 0x80 up is below 0 there, and must neither come first nor tie with H or V).
int KindOrder(int kind) { return kind == 'H' ? 0 : kind == 'V' ? 1 : 2 + static_cast<unsigned char>(kind); }

// Unit by unit; within a unit, by kind, the pair and the households' order, as one list for the stake was.
bool Before(const Assigned& a, const Assigned& b) {
  if (a.unit != b.unit) return a.unit < b.unit;
  if (a.kind != b.kind) return KindOrder(a.kind) < KindOrder(b.kind);
  if (a.teacherPrefix != b.teacherPrefix) return a.teacherPrefix < b.teacherPrefix;
  if (int byFirst = CompareSurnames(a.teacher1, b.teacher1)) return byFirst < 0;
  if (a.teacher1 != b.teacher1) return a.teacher1 < b.teacher1;
  if (int bySecond = CompareSurnames(a.teacher2, b.teacher2)) return bySecond < 0;
  if (a.teacher2 != b.teacher2) return a.teacher2 < b.teacher2;
  if (a.rank != b.rank) return a.rank < b.rank;
  return a.place < b.place;
}

bool SamePair(const Assigned& a, const Assigned& b) {
  return a.unit == b.unit && a.kind == b.kind && a.teacher1 == b.teacher1 && a.teacher2 == b.teacher2;
}

std::string KindName(int kind) {
  if (kind == 'H') return "Home teaching";
  if (kind == 'V') return "Visiting teaching";
  std::string name = "Teaching of kind ";
  name.push_back(static_cast<char>(kind));
  return name;
}

// A pair's names as the file gives them, "Brightwater, Samuel & Castellan, Marco", or the one that is there.
void AppendTeachers(std::string& out, std::string_view first, std::string_view second) {
  AppendIsolated(out, first);
  if (!first.empty() && !second.empty()) out.append(" &amp; ");
  AppendIsolated(out, second);
}

void AppendPairName(std::string& out, std::string_view first, std::string_view second) {
  if (first.empty() && second.empty()) out.append("(no teachers named)");
  AppendTeachers(out, first, second);
}

// The address cell: the street and the city line, each on a line of its own; the postal code is never broken.
void AppendAddressCell(std::string& out, const Household& household) {
  out.append("<td>");
  AppendIsolated(out, household.address);
  if (!household.address.empty() && (!household.city.empty() || !household.zip.empty())) out.append("<br>");
  if (!household.city.empty() || !household.zip.empty()) AppendCityAndCode(out, household);
  out.append("</td>");
}

// A phone with its extension, "+1 (555) 0155 x1234", stays on one line.
void AppendHouseholdCells(std::string& out, const Stake& stake, const Household& household) {
  out.append("<td>");
  AppendHouseholdHeading(out, stake, household);
  out.append("</td>");
  AppendAddressCell(out, household);
  out.append("<td class=\"nowrap\">");
  AppendIsolated(out, household.phone);
  out.append("</td>");
}

// The cells of each household that has an assignment, made once as the households are walked in order: a
// household has a row under each pair it is assigned to, met in the pairs' order, far apart.
class HouseholdCells {
 public:
  // Room for about a line's worth a household: a hint, as room never used is never touched.
  explicit HouseholdCells(std::size_t households) : spans_(households) { cells_.reserve(households * 128); }
  void Make(std::uint32_t household, const Stake& stake) {
    const std::size_t begin = cells_.size();
    AppendHouseholdCells(cells_, stake, stake.households()[household]);
    spans_[household] = {static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(cells_.size() - begin)};
  }
  std::string_view Of(std::uint32_t household) const {
    return std::string_view(cells_).substr(spans_[household].first, spans_[household].second);
  }

 private:
  std::string cells_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> spans_;  // start and length in cells_
};

// A teacher's name as the page shows it: "(withheld)" for a member of a withheld household.
std::string_view ShownTeacher(const WithheldNames& withheld, std::string_view teacher) {
  return withheld.Names(teacher) ? kWithheld : teacher;
}

}  // namespace

void WriteTeachingRoutes(const Stake& stake, const WithheldHouseholds& withheld, bool teachersRead, Files& files,
                         const std::string& path, const Date& today, Console& console) {
  const std::span<const Household> households = stake.households();
  SharedPage page(stake, withheld, files, path, {"Writing teaching routes (HTML) report to: ", ""}, console);
  // Every household in its unit's section, those without a head too: a pair's route may take it in.
  const std::vector<UnitSection> units = page.Units(true);
  // The directory's order for every household; one without a head comes after all that have one.
  std::vector<std::uint32_t> rank(households.size(), UINT32_MAX);
  std::vector<std::uint32_t> unitOf(households.size(), UINT32_MAX);
  std::vector<bool> listed(units.size(), false);  // a unit with a household that the directory lists
  std::uint32_t next = 0;
  for (std::uint32_t u = 0; u < units.size(); ++u) {
    for (std::uint32_t index : units[u].households) {
      unitOf[index] = u;
      if (stake.WrittenHeads(households[index]).empty()) continue;
      rank[index] = next++;
      listed[u] = true;
    }
  }
  for (std::uint32_t& r : rank) {
    if (r == UINT32_MAX) r = next++;
  }

  const WithheldNames withheldNames =
      withheld.empty() ? WithheldNames() : WithheldNames({{stake, page.withheldFlags()}});

  std::pmr::vector<Assigned> assigned;
  assigned.reserve(stake.assignmentCount());
  std::vector<bool> homeTaught(households.size(), false);
  HouseholdCells cells(households.size());
  // Gathered before the page starts, household by household with a spinner step each: the units with a pair
  // name the page's sections. A withheld household has no row anywhere; a teacher who is one of its members is
  // sorted and shown as "(withheld)", so that nothing on the page depends on the name.
  for (std::uint32_t h = 0; h < households.size(); ++h) {
    page.Household([&](std::string&) {
      if (!teachersRead || page.Withholds(h) || unitOf[h] == UINT32_MAX) return;
      const std::size_t before = assigned.size();
      for (const std::span<const Member> list : {stake.Heads(households[h]), stake.Others(households[h])}) {
        for (const Member& member : list) {
          for (const TeachingAssignment& assignment : stake.Assignments(member)) {
            const std::string_view teacher1 = ShownTeacher(withheldNames, assignment.teacher1());
            assigned.push_back({unitOf[h], SurnameBytes(teacher1, 0), assignment.kind, rank[h], h,
                                static_cast<std::uint32_t>(assigned.size()), teacher1,
                                ShownTeacher(withheldNames, assignment.teacher2()), member.givenName()});
            if (assignment.kind == 'H') homeTaught[h] = true;
          }
        }
      }
      if (assigned.size() != before) cells.Make(h, stake);
    });
  }
  std::sort(assigned.begin(), assigned.end(), Before);

  // A section for each unit with a pair or a household that the directory lists, in the units' order; the
  // pairs of unit u are assigned[unitStarts[u]] up to assigned[unitStarts[u + 1]].
  std::vector<std::size_t> unitStarts(units.size() + 1, assigned.size());
  for (std::size_t i = assigned.size(); i-- > 0;) unitStarts[assigned[i].unit] = i;
  for (std::size_t u = units.size(); u-- > 0;) unitStarts[u] = std::min(unitStarts[u], unitStarts[u + 1]);
  std::vector<std::uint32_t> shown;
  std::vector<std::string> unitNames;
  for (std::uint32_t u = 0; u < units.size(); ++u) {
    if (!listed[u] && unitStarts[u] == unitStarts[u + 1]) continue;
    shown.push_back(u);
    unitNames.push_back(units[u].name);
  }
  std::vector<std::string> names;
  if (teachersRead) names = unitNames;
  const std::size_t unmatchedSection = names.size();
  if (teachersRead && !stake.unmatchedAssignments().empty()) names.emplace_back("Assignments not matched to a member");

  std::string& out = page.out();
  AppendPageStart(out, {"Teaching routes", unitNames, names, kRoutesStyle, today});
  if (!teachersRead) {
    page.NotRead("teachers");
    shown.clear();
  }
  for (std::size_t s = 0; s < shown.size(); ++s) {
    const UnitSection& unit = units[shown[s]];
    std::string unitName;
    AppendIsolated(unitName, unit.name);
    AppendSectionStart(out, s, unit.name);
    const std::size_t unitEnd = unitStarts[shown[s] + 1];
    for (std::size_t i = unitStarts[shown[s]]; i < unitEnd;) {
      const std::size_t pairStart = i;
      std::size_t pairEnd = i;
      std::size_t rows = 0;
      for (; pairEnd < unitEnd && SamePair(assigned[pairEnd], assigned[pairStart]); ++pairEnd) {
        if (pairEnd == pairStart || assigned[pairEnd].household != assigned[pairEnd - 1].household) ++rows;
      }
      AppendKeepStart(out);
      // A kind's heading stands in its first pair's group, so that it never stands alone at a page's foot.
      if (i == unitStarts[shown[s]] || assigned[i].kind != assigned[i - 1].kind) {
        // A kind other than H and V is a byte of the export, converted as any other.
        out.append("<h3 class=\"kind\">");
        AppendHtml(out, KindName(assigned[i].kind));
        out.append("</h3>").append(kLineEnd);
      }
      out.append("<h3>");
      AppendPairName(out, assigned[i].teacher1, assigned[i].teacher2);
      out.append("</h3>").append(kLineEnd);
      AppendTableStart(out, "route", {"Household", "Address", "Phone", "Members"}, unitName);
      for (std::size_t written = 0; i < pairEnd; ++written) {
        if (rows > kTallPair && written == kLeadRows) {
          // The rest of a long route names its pair on every page it goes on to.
          std::string running = unitName;
          running.append(": ");
          AppendPairName(running, assigned[i].teacher1, assigned[i].teacher2);
          AppendTableContinued(out, "route", running, 4);
        }
        // One row a household, with each of its members that the pair is assigned to.
        const std::uint32_t household = assigned[i].household;
        out.append("<tr>").append(cells.Of(household)).append("<td>");
        for (bool first = true; i < pairEnd && assigned[i].household == household; ++i, first = false) {
          if (!first) out.append(", ");
          AppendIsolated(out, assigned[i].member);
        }
        out.append("</td></tr>").append(kLineEnd);
        page.output().SendIfFull();
      }
      AppendTableEnd(out);
      if (rows <= kTallPair) AppendKeepEnd(out);
    }
    // Then the unit's households that no home teacher visits, kept with their heading as a pair's are.
    const auto without = [&](std::uint32_t index) {
      return !homeTaught[index] && !page.Withholds(index) && !stake.WrittenHeads(households[index]).empty();
    };
    const std::size_t rows =
        static_cast<std::size_t>(std::count_if(unit.households.begin(), unit.households.end(), without));
    AppendKeepStart(out);
    out.append("<h3 class=\"kind\">Households without home teachers</h3>").append(kLineEnd);
    if (rows == 0) out.append("<p class=\"note\">None: every household has home teachers.</p>").append(kLineEnd);
    if (rows != 0) AppendTableStart(out, "households", {"Household", "Address", "Phone"}, unitName);
    std::size_t written = 0;
    for (std::uint32_t index : unit.households) {
      if (!without(index)) continue;
      if (rows > kTallPair && written++ == kLeadRows) {
        AppendTableContinued(out, "households", unitName + ": Households without home teachers", 3);
      }
      out.append("<tr>");
      AppendHouseholdCells(out, stake, households[index]);
      out.append("</tr>").append(kLineEnd);
      page.output().SendIfFull();
    }
    if (rows != 0) AppendTableEnd(out);
    if (rows <= kTallPair) AppendKeepEnd(out);
    AppendSectionEnd(out);
  }
  if (unmatchedSection < names.size()) {
    page.StartUnmatched(unmatchedSection, names[unmatchedSection], "unmatched",
                        {"Kind", "Teachers", "Household number", "Position"});
    for (const TeachingAssignment& assignment : stake.unmatchedAssignments()) {
      const char kind = static_cast<char>(assignment.kind);
      out.append("<tr>");
      AppendCell(out, std::string_view(&kind, 1));
      out.append("<td>");
      AppendTeachers(out, ShownTeacher(withheldNames, assignment.teacher1()),
                     ShownTeacher(withheldNames, assignment.teacher2()));
      out.append("</td><td>");
      AppendInt(out, assignment.householdNumber);
      out.append("</td><td>");
      AppendInt(out, assignment.position);
      out.append("</td></tr>").append(kLineEnd);
      page.output().SendIfFull();
    }
    page.EndUnmatched();
  }
  page.Commit();
}

}  // namespace rollcard
