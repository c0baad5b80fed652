#include "report/change_report.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/replacement_file.h"
#include "report/change_arrangement.h"
#include "report/household_block.h"
#include "report/html_page.h"
#include "report/month.h"
#include "report/report_file.h"
#include "report/shared_page.h"
#include "report/unit_sections.h"

namespace rollcard {

namespace {

// Each part's heading on the page, and its count's words on the console.
constexpr std::array<std::string_view, kChangeSections> kHeadings = {
    "Moved in",
    "Moved out",
    "New members",
    "Members no longer listed",
    "Changed",
    "Callings begun",
    "Callings ended",
    "Teaching assignments changed",
    "Members not matched",
};
constexpr std::array<std::string_view, kChangeSections> kCounted = {
    "households moved in",
    "households moved out",
    "new members",
    "members no longer listed",
    "changes",
    "callings begun",
    "callings ended",
    "teaching assignments changed",
    "members not matched",
};

constexpr std::string_view kArrow = " \xE2\x86\x92 ";  // →
constexpr std::string_view kNoWrap = "<span class=\"nowrap\">";

// The summary's counts, a unit to a row; the units one after another; each part in a table of one cell that
// is kept whole when it fits a page, so that no heading stands alone at a page's foot in any browser, and whose
// head row names the unit and the part on every page a longer one runs onto; the directory's blocks in two
// columns in it.
constexpr std::string_view kChangeStyle =
    ".summary { table-layout: auto; margin: 0 0 1em; }\r\n"
    ".summary th { font-weight: normal; vertical-align: bottom; }\r\n"
    ".summary th:first-child { width: 30%; }\r\n"
    ".summary th + th, .summary td + td { text-align: right; padding-left: 1.2em; }\r\n"
    ".summary .total td { font-weight: bold; border-bottom: none; }\r\n"
    ".notice { font-size: 11pt; }\r\n"
    "table.part { margin: 0 0 0.4em; }\r\n"
    "table.part tr { break-inside: auto; }\r\n"
    "table.part td { border: none; padding: 0; }\r\n"
    "table.part h2 { margin-top: 0.8em; }\r\n"
    "h3 { font-size: 12pt; margin: 0.6em 0 0.4em; break-after: avoid; }\r\n"
    ".households, .lines { column-gap: 9mm; }\r\n"
    "@media print { .households, .lines { columns: 2; } }\r\n"
    "@media screen and (min-width: 40em) { .households, .lines { columns: 2; } }\r\n"
    ".household, .lines li { break-inside: avoid; }\r\n"
    ".household { margin: 0 0 0.9em; }\r\n"
    ".household h4 { font-size: 11pt; margin: 0 0 0.1em; }\r\n"
    ".household p { margin: 0; }\r\n"
    ".household ul, .lines { list-style: none; margin: 0.2em 0 0.9em; padding: 0 0 0 1em; }\r\n"
    ".household li > .nowrap { margin-left: 0.3em; }\r\n";

// A line of a household's block that is a sentence, not a member's name and birthday: one piece of the block's
// flex row, so that its isolated names are not spread across the row.
constexpr std::string_view kLineStart = "<li><span>";
constexpr std::string_view kLineStop = "</span></li>";

class Page {
 public:
  Page(const ChangeReportInput& input, const WithheldNames& withheld, bool includeSensitive)
      : earlier_(input.earlier->stake),
        current_(input.current),
        withheld_(withheld),
        includeSensitive_(includeSensitive) {}

  const Stake& StakeOf(Export side) const { return side == Export::Earlier ? earlier_ : current_; }
  const Household& HouseholdOf(const Change& change) const {
    return StakeOf(change.listedIn).households()[change.household];
  }

  // "Surname, Given names" of a member, as the export has them.
  void FullName(std::string& out, const Member& member) const {
    out.append("<bdi>");
    if (!member.surname().empty()) {
      AppendHtml(out, member.surname());
      out.append(", ");
    }
    AppendHtml(out, member.givenName());
    out.append("</bdi>");
  }
  // A calling's holder in one export: the member, or "(withheld)", which names no one.
  void Holder(std::string& out, const Stake& stake, std::uint32_t member) const {
    if (member == kWithheldMember) {
      out.append(kWithheld);
    } else {
      FullName(out, stake.members()[member]);
    }
  }
  void Teacher(std::string& out, std::string_view teacher) const {
    if (withheld_.Names(teacher)) {
      out.append(kWithheld);
    } else {
      AppendIsolated(out, teacher);
    }
  }
  // A field's value; a phone or a postal code does not wrap.
  void Value(std::string& out, std::string_view text, bool noWrap) const {
    if (text.empty()) {
      out.append("(none)");
    } else if (noWrap) {
      out.append(kNoWrap);
      AppendIsolated(out, text);
      out.append("</span>");
    } else {
      AppendIsolated(out, text);
    }
  }
  void Birthday(std::string& out, const Member& member) const {
    const std::size_t start = out.size();
    AppendBirthday(out, member, includeSensitive_);
    if (out.size() == start) out.append("(none)");
  }

  // A line of a household's block in the parts that list members and fields.
  void Line(std::string& out, const Change& change) const {
    const Household& household = HouseholdOf(change);
    const std::string_view listed = ListedSurname(StakeOf(change.listedIn), household);
    switch (change.section) {
      case ChangeSection::NewMembers:
        AppendDirectoryMember(out, current_.members()[change.current], listed, includeSensitive_);
        return;
      case ChangeSection::MembersGone:
        AppendDirectoryMember(out, earlier_.members()[change.earlier], listed, includeSensitive_);
        return;
      case ChangeSection::Unmatched: {
        const bool wasThere = change.earlier != kNoRecord;
        const Member& member = wasThere ? earlier_.members()[change.earlier] : current_.members()[change.current];
        out.append(kLineStart);
        AppendNameInHousehold(out, member, listed);
        out.append(wasThere ? " (earlier export)" : " (this export)").append(kLineStop).append(kLineEnd);
        return;
      }
      case ChangeSection::AssignmentsChanged: {
        const bool added = change.field == ChangedField::Added;
        const TeachingAssignment& assignment = (added ? current_ : earlier_).assignments()[change.record];
        out.append(kLineStart);
        AppendNameInHousehold(out, current_.members()[change.current], listed);
        out.append(": ");
        // HT or VT, or whatever letter the file held, as the contact list writes it.
        const char kind = static_cast<char>(assignment.kind);
        AppendHtml(out, std::string_view(&kind, 1));
        out.append("T ");
        Teacher(out, assignment.teacher1());
        if (!assignment.teacher2().empty()) {
          out.append(" &amp; ");
          Teacher(out, assignment.teacher2());
        }
        out.append(added ? " added" : " removed").append(kLineStop).append(kLineEnd);
        return;
      }
      default:
        break;
    }
    out.append(kLineStart);
    Field(out, change, listed);
    out.append(kLineStop).append(kLineEnd);
  }

  // A changed field: "Phone: 555-0133 → 555-0199", "Lucia: birth date 17 Apr → 18 Apr".
  void Field(std::string& out, const Change& change, std::string_view listed) const {
    static constexpr std::string_view kLabels[] = {"Surname", "Address", "City", "Postal code", "Phone"};
    if (const std::optional<HouseholdText> field = HouseholdTextOf(change.field)) {
      const Household& before = earlier_.households()[change.earlier];
      const Household& now = current_.households()[change.current];
      const auto text = HouseholdField(*field);
      const bool noWrap = *field == HouseholdText::PostalCode || *field == HouseholdText::Phone;
      out.append(kLabels[static_cast<std::size_t>(*field)]).append(": ");
      Value(out, before.*text, noWrap);
      out.append(kArrow);
      Value(out, now.*text, noWrap);
      return;
    }
    const Member& before = earlier_.members()[change.earlier];
    const Member& now = current_.members()[change.current];
    AppendNameInHousehold(out, now, listed);
    switch (change.field) {
      case ChangedField::Name:
        out.append(": name ");
        FullName(out, before);
        out.append(kArrow);
        FullName(out, now);
        return;
      case ChangedField::Household:
        out.append(": household ");
        AppendHouseholdHeading(out, earlier_, earlier_.households()[change.record]);
        out.append(kArrow);
        AppendHouseholdHeading(out, current_, current_.households()[change.household]);
        return;
      default: {
        std::string was;
        std::string is;
        Birthday(was, before);
        Birthday(is, now);
        // What the page cannot show: a change of the year alone without the years, or of a month or year
        // beside a day that is not given.
        if (was == is) {
          const std::string_view a(before.birthDate);
          const std::string_view b(now.birthDate);
          const bool yearAlone = a.size() > 4 && b.size() > 4 && a.substr(4) == b.substr(4);
          out.append(yearAlone ? ": birth year corrected" : ": birth date corrected");
        } else {
          out.append(": birth date ").append(kNoWrap).append(was).append("</span>").append(kArrow);
          out.append(kNoWrap).append(is).append("</span>");
        }
        return;
      }
    }
  }

  // "EQ-Elders Quorum President: Abernathy, Thomas Lee", and for a new holder "...: old → new".
  void CallingLine(std::string& out, const Change& change) const {
    const bool ended = change.section == ChangeSection::CallingsEnded;
    const Calling& calling = (ended ? earlier_ : current_).callings()[change.record];
    out.append("<li>");
    AppendHtml(out, calling.orgCode);
    out.push_back('-');
    AppendIsolated(out, calling.title);
    out.append(": ");
    if (change.earlier != kNoRecord) Holder(out, earlier_, change.earlier);
    if (change.earlier != kNoRecord && change.current != kNoRecord) out.append(kArrow);
    if (change.current != kNoRecord) Holder(out, current_, change.current);
    out.append("</li>").append(kLineEnd);
  }

  void Members(std::string& out, const Household& household) const {
    AppendMemberList(out, current_, household, includeSensitive_);
  }

  void BlockStart(std::string& out, const Change& change) const {
    out.append("<div class=\"household\">").append(kLineEnd).append("<h4>");
    AppendHouseholdHeading(out, StakeOf(change.listedIn), HouseholdOf(change));
    out.append("</h4>").append(kLineEnd);
  }

 private:
  const Stake& earlier_;
  const Stake& current_;
  const WithheldNames& withheld_;
  bool includeSensitive_;
};

// One unit's parts, from `begin` to the first change of another unit, headed by `name`; returns that one. The
// unit's heading goes with its first part.
std::vector<Placed>::const_iterator WriteUnit(const Page& page, std::vector<Placed>::const_iterator begin,
                                              std::vector<Placed>::const_iterator end, std::string_view name,
                                              std::string& out) {
  auto unitEnd = std::find_if(begin, end, [&](const Placed& p) { return p.unit != begin->unit; });
  for (auto part = begin; part != unitEnd;) {
    const ChangeSection section = part->section;
    auto partEnd = std::find_if(part, unitEnd, [&](const Placed& p) { return p.section != section; });
    const std::string_view heading = kHeadings[static_cast<std::size_t>(section)];
    AppendUnitFrameStart(out, "part keep", name, heading);
    if (part == begin) {
      out.append("<h2>");
      AppendIsolated(out, name);
      out.append("</h2>").append(kLineEnd);
    }
    out.append("<h3>").append(heading).append("</h3>").append(kLineEnd);
    if (section == ChangeSection::CallingsBegun || section == ChangeSection::CallingsEnded) {
      out.append("<ul class=\"lines\">").append(kLineEnd);
      for (auto it = part; it != partEnd; ++it) page.CallingLine(out, *it->change);
      out.append("</ul>").append(kLineEnd);
    } else {
      out.append("<div class=\"households\">").append(kLineEnd);
      for (auto block = part; block != partEnd;) {
        auto blockEnd = std::find_if(block, partEnd, [&](const Placed& p) {
          return p.household != block->household || p.change->listedIn != block->change->listedIn;
        });
        const Household& household = page.HouseholdOf(*block->change);
        page.BlockStart(out, *block->change);
        if (section == ChangeSection::MovedIn || section == ChangeSection::MovedOut) {
          AppendContactLines(household, out);
          // Who has come, for a welcome, as the directory lists them.
          if (section == ChangeSection::MovedIn) page.Members(out, household);
        } else {
          out.append("<ul>").append(kLineEnd);
          for (auto it = block; it != blockEnd; ++it) page.Line(out, *it->change);
          out.append("</ul>").append(kLineEnd);
        }
        out.append("</div>").append(kLineEnd);
        block = blockEnd;
      }
      out.append("</div>").append(kLineEnd);
    }
    AppendUnitFrameEnd(out);
    part = partEnd;
  }
  return unitEnd;
}

// The summary: a row for each unit with changes and one of the totals, a column for each part with any.
void WriteSummary(const std::vector<std::string>& names, const std::vector<PartCounts>& byUnit,
                  const PartCounts& totals, std::string& out) {
  out.append("<table class=\"summary\">").append(kLineEnd).append("<thead><tr><th>Unit</th>");
  for (std::size_t s = 0; s < kChangeSections; ++s) {
    if (totals[s] != 0) out.append("<th>").append(kHeadings[s]).append("</th>");
  }
  out.append("</tr></thead>").append(kLineEnd).append("<tbody>").append(kLineEnd);
  auto row = [&](const PartCounts& counts) {
    for (std::size_t s = 0; s < kChangeSections; ++s) {
      if (totals[s] == 0) continue;
      out.append("<td>");
      AppendInt(out, static_cast<int>(counts[s]));
      out.append("</td>");
    }
    out.append("</tr>").append(kLineEnd);
  };
  for (std::size_t u = 0; u < names.size(); ++u) {
    out.append("<tr>");
    AppendCell(out, names[u]);
    row(byUnit[u]);
  }
  out.append("<tr class=\"total\"><td>Total</td>");
  row(totals);
  out.append("</tbody>").append(kLineEnd).append("</table>").append(kLineEnd);
}

bool Shown(ChangeSection section, const CompareOptions& compared, std::size_t count) {
  switch (section) {
    case ChangeSection::CallingsBegun:
    case ChangeSection::CallingsEnded:
      return compared.callings;
    case ChangeSection::AssignmentsChanged:
      return compared.assignments;
    case ChangeSection::Unmatched:
      return count != 0;
    default:
      return true;
  }
}

std::string ExportDay(std::string_view which, const Date& day, int ofDay) {
  std::string line = std::string(which) + LongDate(day);
  if (ofDay > 1) line += " (export " + std::to_string(ofDay) + " of that day)";
  return line;
}

}  // namespace

void WriteChangeReport(const ChangeReportInput& input, const WithheldHouseholds& withheld, Files& files,
                       const std::string& path, bool includeSensitive, const Date& today, Console& console) {
  SharedPage sharedPage(input.current, withheld, files, path,
                        {"Writing change report (HTML) report to: ", "", includeSensitive}, console);
  auto step = [&] { sharedPage.Household([](std::string&) {}); };
  std::vector<Change> changes;
  std::optional<WithheldInBoth> left;
  if (input.earlier) {
    left.emplace(input.earlier->stake, input.current, withheld);
    changes = CompareStakes(input.earlier->stake, input.current, *left, input.compared, step);
    // A unit whose every household is withheld in both exports is named nowhere, as on every shared page: the
    // changes it would list, a withheld holder's callings, go with it.
    std::vector<std::int32_t> shown;
    for (const UnitSection& unit : SharedUnits(input.earlier->stake, left->earlier)) shown.push_back(unit.unitNumber);
    for (const UnitSection& unit : SharedUnits(input.current, left->current)) shown.push_back(unit.unitNumber);
    std::sort(shown.begin(), shown.end());
    std::erase_if(changes, [&](const Change& change) {
      return !std::binary_search(shown.begin(), shown.end(), change.unitNumber);
    });
  }
  PartCounts counts{};
  for (const Change& change : changes) ++counts[static_cast<std::size_t>(change.section)];
  std::vector<UnitSection> units;
  const std::vector<Placed> placed =
      input.earlier ? Arrange(input.earlier->stake, input.current, changes, units) : std::vector<Placed>{};
  // Only the units with changes are shown, each with its counts.
  std::vector<std::string> names;
  std::vector<PartCounts> byUnit;
  for (const UnitCounts& unit : CountByUnit(placed)) {
    names.push_back(units[unit.unit].name);
    byUnit.push_back(unit.counts);
  }

  std::vector<std::string> titleLines;
  if (input.earlier) titleLines.push_back(ExportDay("Earlier export: ", input.earlier->day, input.earlier->ofDay));
  titleLines.push_back(ExportDay("This export: ", input.currentDay, 1));
  std::string& out = sharedPage.out();
  // The units follow one another on the sheets: no page of a unit's own, which would start a sheet.
  AppendPageStart(out, {"Membership changes", titleLines, {}, kChangeStyle, today});
  if (!input.earlier) {
    out.append("<p class=\"notice\">");
    AppendHtml(out, input.notice);
    out.append("</p>").append(kLineEnd);
  } else {
    if (!changes.empty()) WriteSummary(names, byUnit, counts, out);
    if (!input.compared.callings) {
      out.append("<p>Callings are not compared: not both exports had them read.</p>").append(kLineEnd);
    }
    if (!input.compared.assignments) {
      out.append("<p>Teaching assignments are not compared: not both exports had them read.</p>").append(kLineEnd);
    }
    if (changes.empty()) out.append("<p class=\"notice\">Nothing changed.</p>").append(kLineEnd);
    const Page page(input, left->names, includeSensitive);
    std::size_t unit = 0;
    for (auto it = placed.cbegin(); it != placed.cend(); ++unit) {
      out.append("<section class=\"flow\">").append(kLineEnd);
      it = WriteUnit(page, it, placed.cend(), names[unit], out);
      AppendSectionEnd(out);
      sharedPage.output().SendIfFull();
    }
  }
  std::string countLines;
  if (input.earlier) {
    for (std::size_t s = 0; s < kChangeSections; ++s) {
      if (!Shown(static_cast<ChangeSection>(s), input.compared, counts[s])) continue;
      countLines += "  " + std::to_string(counts[s]) + " " + std::string(kCounted[s]) + "\n";
    }
  }
  sharedPage.Commit(countLines);
}

}  // namespace rollcard
