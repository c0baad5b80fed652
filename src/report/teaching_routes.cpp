#include "report/teaching_routes.h"

#include <algorithm>
#include <cstdint>
#include <memory_resource>
#include <string>
#include <vector>

#include "model/surname.h"
#include "platform/replacement_file.h"
#include "report/html_page.h"
#include "report/report_file.h"
#include "report/shared_page.h"
#include "report/unit_sections.h"

namespace rollcard {

namespace {

constexpr std::string_view kRoutesStyle =
    ".route th:nth-child(1) { width: 32%; } .route th:nth-child(2) { width: 30%; }\r\n"
    ".route th:nth-child(3) { width: 14%; }\r\n"
    ".households th:nth-child(1) { width: 40%; } .households th:nth-child(2) { width: 40%; }\r\n"
    ".unmatched th:nth-child(1) { width: 8%; } .unmatched th:nth-child(2) { width: 56%; }\r\n";

// One assignment, with what sorting and writing it needs copied out as the households are walked in order, so
// that neither touches the member or the assignment again.
struct Assigned {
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

bool Before(const Assigned& a, const Assigned& b) {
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
  return a.kind == b.kind && a.teacher1 == b.teacher1 && a.teacher2 == b.teacher2;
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

void AppendPairHeading(std::string& out, std::string_view first, std::string_view second) {
  out.append("<h3>");
  if (first.empty() && second.empty()) out.append("(no teachers named)");
  AppendTeachers(out, first, second);
  out.append("</h3>").append(kLineEnd);
}

// The address cell: the street and the city line with its postal code, each on a line of its own.
void AppendAddressCell(std::string& out, const Household& household) {
  out.append("<td>");
  AppendIsolated(out, household.address);
  if (!household.address.empty() && (!household.city.empty() || !household.zip.empty())) out.append("<br>");
  AppendCityLine(out, household);
  out.append("</td>");
}

void AppendHouseholdCells(std::string& out, const Stake& stake, const Household& household) {
  out.append("<td>");
  AppendHouseholdHeading(out, stake, household);
  out.append("</td>");
  AppendAddressCell(out, household);
  AppendCell(out, household.phone);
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
  const std::vector<UnitSection> units = page.Units();
  // The directory's order for every household; one without a head comes after all that have one.
  std::vector<std::uint32_t> rank(households.size(), UINT32_MAX);
  std::uint32_t next = 0;
  for (const UnitSection& unit : units) {
    for (std::uint32_t index : unit.households) rank[index] = next++;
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
  // Gathered before the page starts, household by household with a spinner step each: the kinds name the
  // page's sections. A withheld household has no row anywhere; a teacher who is one of its members is sorted
  // and shown as "(withheld)", so that nothing on the page depends on the name.
  for (std::uint32_t h = 0; h < households.size(); ++h) {
    page.Household([&](std::string&) {
      if (!teachersRead || page.Withholds(h)) return;
      const std::size_t before = assigned.size();
      for (const std::span<const Member> list : {stake.Heads(households[h]), stake.Others(households[h])}) {
        for (const Member& member : list) {
          for (const TeachingAssignment& assignment : stake.Assignments(member)) {
            const std::string_view teacher1 = ShownTeacher(withheldNames, assignment.teacher1());
            assigned.push_back({SurnameBytes(teacher1, 0), assignment.kind, rank[h], h,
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

  std::vector<std::string> names;
  std::vector<std::size_t> kindStarts;
  for (std::size_t i = 0; i < assigned.size(); ++i) {
    if (i == 0 || assigned[i].kind != assigned[i - 1].kind) {
      kindStarts.push_back(i);
      names.push_back(KindName(assigned[i].kind));
    }
  }
  kindStarts.push_back(assigned.size());
  const std::size_t withoutSection = names.size();
  if (teachersRead) names.emplace_back("Households without home teachers");
  const std::size_t unmatchedSection = names.size();
  if (teachersRead && !stake.unmatchedAssignments().empty()) names.emplace_back("Assignments not matched to a member");
  const std::vector<std::string> unitNames = NamesOf(units);

  std::string& out = page.out();
  AppendPageStart(out, {"Teaching routes", unitNames, names, kRoutesStyle, today});
  if (!teachersRead) page.NotRead("teachers");
  for (std::size_t k = 0; k + 1 < kindStarts.size(); ++k) {
    AppendSectionStart(out, k, names[k]);
    for (std::size_t i = kindStarts[k]; i < kindStarts[k + 1];) {
      AppendPairHeading(out, assigned[i].teacher1, assigned[i].teacher2);
      AppendTableStart(out, "route", {"Household", "Address", "Phone", "Members"});
      const std::size_t pairStart = i;
      while (i < kindStarts[k + 1] && SamePair(assigned[i], assigned[pairStart])) {
        // One row a household, with each of its members that the pair is assigned to.
        const std::uint32_t household = assigned[i].household;
        out.append("<tr>").append(cells.Of(household)).append("<td>");
        for (bool first = true;
             i < kindStarts[k + 1] && SamePair(assigned[i], assigned[pairStart]) && assigned[i].household == household;
             ++i, first = false) {
          if (!first) out.append(", ");
          AppendIsolated(out, assigned[i].member);
        }
        out.append("</td></tr>").append(kLineEnd);
        page.output().SendIfFull();
      }
      AppendTableEnd(out);
    }
    AppendSectionEnd(out);
  }
  if (teachersRead) {
    AppendSectionStart(out, withoutSection, names[withoutSection]);
    bool any = false;
    for (const UnitSection& unit : units) {
      bool started = false;
      for (std::uint32_t index : unit.households) {
        const Household& household = households[index];
        if (homeTaught[index] || page.Withholds(index)) continue;
        if (!started) {
          out.append("<h3>");
          AppendIsolated(out, unit.name);
          out.append("</h3>").append(kLineEnd);
          AppendTableStart(out, "households", {"Household", "Address", "Phone"});
          started = any = true;
        }
        out.append("<tr>");
        AppendHouseholdCells(out, stake, household);
        out.append("</tr>").append(kLineEnd);
        page.output().SendIfFull();
      }
      if (started) AppendTableEnd(out);
    }
    if (!any) out.append("<p class=\"note\">None: every household has home teachers.</p>").append(kLineEnd);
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
