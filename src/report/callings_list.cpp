#include "report/callings_list.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/replacement_file.h"
#include "report/html_page.h"
#include "report/note.h"
#include "report/report_file.h"
#include "report/shared_page.h"
#include "report/unit_sections.h"

namespace rollcard {

namespace {

constexpr std::string_view kCallingsStyle =
    ".callings col:nth-child(1) { width: 50%; } .callings col:nth-child(2) { width: 38%; }\r\n"
    ".without col:nth-child(1) { width: 70%; }\r\n"
    ".unmatched col:nth-child(1) { width: 20%; } .unmatched col:nth-child(2) { width: 55%; }\r\n";

// A member who turns 18 today counts.
constexpr int kAdultAge = 18;

struct HeldCalling {
  const Calling* calling;
  const Member* holder;  // none when the holder's household is withheld
};

// The contact list's "since": the month's abbreviation and the year's two digits ("Mar23"); blank without a date.
void AppendSince(std::string& out, const Calling& calling) {
  out.append("<td class=\"nowrap\">");
  if (!calling.callingDate.empty()) {
    HtmlText since{out};
    note::Since(calling, since);
  }
  out.append("</td>");
}

// A unit's callings and its members without one, gathered household by household.
struct UnitCallings {
  std::vector<HeldCalling> held;
  std::vector<const Member*> without;
  std::vector<const Household*> householdOf;  // of each member without a calling, for the phone

  void Add(const Stake& stake, const Household& household, bool left) {
    const std::size_t writtenHeads = stake.WrittenHeads(household).size();
    const std::span<const Member> heads = stake.Heads(household);
    const auto add = [&](const Member& member, bool written) {
      // Every member's callings are shown, also those of a member whom the lists write nowhere.
      const std::span<const Calling> callings = stake.Callings(member);
      for (const Calling& calling : callings) held.push_back({&calling, left ? nullptr : &member});
      if (!left && written && callings.empty() && member.age >= kAdultAge) {
        without.push_back(&member);
        householdOf.push_back(&household);
      }
    };
    for (std::size_t i = 0; i < heads.size(); ++i) add(heads[i], i < writtenHeads);
    for (const Member& other : stake.Others(household)) add(other, writtenHeads > 0);
  }

  // Each organisation code's heading is kept with its table when they fit on a page (kKeptRowsMax), and with its
  // first rows when they do not; the table's running row names the unit and the code on every page it runs onto.
  void Append(std::string& out, ReportOutput& output, std::string_view unitName) {
    std::sort(held.begin(), held.end(), [](const HeldCalling& a, const HeldCalling& b) {
      if (a.calling->orgCode != b.calling->orgCode) return a.calling->orgCode < b.calling->orgCode;
      return a.calling->fileOrder < b.calling->fileOrder;
    });
    std::string unit;
    AppendIsolated(unit, unitName);
    unit.append(": ");
    std::string running;
    for (std::size_t i = 0; i < held.size();) {
      const std::string_view org = held[i].calling->orgCode;
      running.assign(unit);
      const std::size_t heading = running.size();
      AppendHtml(running, org.empty() ? std::string_view("(no organisation code)") : org);
      const auto end = std::find_if(held.begin() + static_cast<std::ptrdiff_t>(i), held.end(),
                                    [&](const HeldCalling& each) { return each.calling->orgCode != org; });
      const bool tall = static_cast<std::size_t>(end - held.begin()) - i > kKeptRowsMax;
      AppendKeepStart(out);
      out.append("<h3>").append(running, heading).append("</h3>").append(kLineEnd);
      AppendTableStart(out, "callings", {"Calling", "Held by", "Since"}, running);
      for (const std::size_t lead = i + kLeadRows; i < held.size() && held[i].calling->orgCode == org; ++i) {
        if (tall && i == lead) AppendTableContinued(out, "callings", running, 3);
        out.append("<tr>");
        AppendCell(out, held[i].calling->title);
        out.append("<td>");
        if (held[i].holder) {
          AppendMemberName(out, *held[i].holder);
        } else {
          out.append(kWithheld);
        }
        out.append("</td>");
        AppendSince(out, *held[i].calling);
        out.append("</tr>").append(kLineEnd);
        output.SendIfFull();
      }
      AppendTableEnd(out);
      if (!tall) AppendKeepEnd(out);
    }
    constexpr std::string_view kWithout = "Members without a calling";
    const bool tall = without.size() > kKeptRowsMax;
    AppendKeepStart(out);
    out.append("<h3>").append(kWithout).append("</h3>").append(kLineEnd);
    if (without.empty()) {
      out.append("<p class=\"note\">None.</p>").append(kLineEnd);
      AppendKeepEnd(out);
      return;
    }
    AppendTableStart(out, "without", {"Name", "Phone"}, running.assign(unit).append(kWithout));
    for (std::size_t k = 0; k < without.size(); ++k) {
      if (tall && k == kLeadRows) AppendTableContinued(out, "without", running, 2);
      out.append("<tr><td>");
      AppendMemberName(out, *without[k]);
      out.append("</td>");
      AppendNowrapCell(out, householdOf[k]->phone);
      out.append("</tr>").append(kLineEnd);
      output.SendIfFull();
    }
    AppendTableEnd(out);
    if (!tall) AppendKeepEnd(out);
  }
};

}  // namespace

void WriteCallingsList(const Stake& stake, const WithheldHouseholds& withheld, bool callingsRead, Files& files,
                       const std::string& path, const Date& today, Console& console) {
  SharedPage page(stake, withheld, files, path, {"Writing callings list (HTML) report to: ", ""}, console);
  // Every household that a shown unit has is in its section, and each a spinner step, also without a callings
  // file.
  const std::vector<UnitSection> units = callingsRead ? page.Units(true) : std::vector<UnitSection>();
  const std::vector<std::string> unitNames = NamesOf(units);
  std::vector<std::string> names = unitNames;
  const std::size_t unmatchedSection = names.size();
  if (callingsRead && !stake.unmatchedCallings().empty()) names.emplace_back("Callings not matched to a member");

  AppendPageStart(page.out(), {"Callings by organisation", unitNames, names, kCallingsStyle, today});
  if (!callingsRead) page.NotRead("callings");
  for (std::size_t u = 0; u < units.size(); ++u) {
    UnitCallings callings;
    for (std::uint32_t index : units[u].households) {
      page.Household([&](std::string&) { callings.Add(stake, stake.households()[index], page.Withholds(index)); });
    }
    AppendSectionStart(page.out(), u, units[u].name);
    callings.Append(page.out(), page.output(), units[u].name);
    AppendSectionEnd(page.out());
  }
  if (unmatchedSection < names.size()) {
    std::string& out = page.out();
    page.StartUnmatched(unmatchedSection, names[unmatchedSection], "unmatched",
                        {"Organisation", "Calling", "Member number"});
    for (const Calling& calling : stake.unmatchedCallings()) {
      out.append("<tr>");
      AppendCell(out, calling.orgCode);
      AppendCell(out, calling.title);
      out.append("<td>");
      AppendInt(out, calling.memberNumber);
      out.append("</td></tr>").append(kLineEnd);
      page.output().SendIfFull();
    }
    page.EndUnmatched();
  }
  page.Commit();
}

}  // namespace rollcard
