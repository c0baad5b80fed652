#include "report/birthday_list.h"

#include <algorithm>
#include <cstdint>
#include <memory_resource>
#include <vector>

#include "model/surname.h"
#include "platform/processor.h"
#include "platform/replacement_file.h"
#include "report/html_page.h"
#include "report/month.h"
#include "report/report_file.h"
#include "report/shared_page.h"
#include "report/unit_sections.h"

namespace rollcard {

namespace {

constexpr std::string_view kBirthdayStyle =
    ".birthdays th:nth-child(1) { width: 10%; } .birthdays th:nth-child(2) { width: 55%; }\r\n";

// A month that is not 1 to 12 has a section of its own after December, so that no birthday is lost.
constexpr std::size_t kUnknownMonth = 12;

// The names are copied out of the member as the households are walked in order, so that writing the rows in
// the months' order touches no member again, only the names' text, which is fetched a few rows ahead.
struct Birthday {
  std::uint64_t surnamePrefix;  // the first eight folded bytes of the surname: most comparisons end here
  std::int32_t day;
  std::uint32_t place;  // in the order the pages list the members, for equal names
  std::string_view surname;
  std::string_view givenName;
  std::uint32_t section;  // the unit's
};

bool Earlier(const Birthday& a, const Birthday& b) {
  if (a.day != b.day) return a.day < b.day;
  if (a.surnamePrefix != b.surnamePrefix) return a.surnamePrefix < b.surnamePrefix;
  if (int bySurname = CompareSurnames(a.surname, b.surname)) return bySurname < 0;
  if (int byGiven = CompareSurnames(a.givenName, b.givenName)) return byGiven < 0;
  return a.place < b.place;
}

constexpr std::size_t kFetchAhead = 8;

}  // namespace

void WriteBirthdayList(const Stake& stake, const WithheldHouseholds& withheld, Files& files, const std::string& path,
                       const Date& today, Console& console) {
  SharedPage page(stake, withheld, files, path, {"Writing birthday list (HTML) report to: ", ""}, console);
  const std::vector<UnitSection> units = page.Units();
  const std::vector<std::string> unitNames = NamesOf(units);
  std::vector<std::string> sectionNames;
  for (int month = 1; month <= 12; ++month) sectionNames.emplace_back(MonthName(month));
  sectionNames.emplace_back("Month not given");

  AppendPageStart(page.out(), {"Birthdays", unitNames, sectionNames, kBirthdayStyle, today});
  // The birthdays, household by household with a spinner step each; then the months in order.
  // On the memory for big lists, as the model's are.
  std::vector<std::pmr::vector<Birthday>> months(kUnknownMonth + 1);
  std::uint32_t place = 0;
  for (std::uint32_t u = 0; u < units.size(); ++u) {
    for (std::uint32_t index : units[u].households) {
      const Household& household = stake.households()[index];
      page.Household([&](std::string&) {
        if (page.Withholds(index)) return;
        const auto add = [&](const Member& member) {
          if (member.birthDay == 0) return;
          const bool known = member.birthMonth >= 1 && member.birthMonth <= 12;
          months[known ? static_cast<std::size_t>(member.birthMonth - 1) : kUnknownMonth].push_back(
              {SurnameBytes(member.surname(), 0), member.birthDay, place++, member.surname(), member.givenName(), u});
        };
        for (const Member& head : stake.WrittenHeads(household)) add(head);
        for (const Member& other : stake.Others(household)) add(other);
      });
    }
  }
  page.StepRest();
  for (std::pmr::vector<Birthday>& month : months) std::sort(month.begin(), month.end(), Earlier);
  // Each unit's cell once, rather than its name converted again for every row.
  std::vector<std::string> unitCells;
  for (const UnitSection& unit : units) {
    std::string& cell = unitCells.emplace_back();
    AppendCell(cell, unit.name);
  }

  for (std::size_t s = 0; s < months.size(); ++s) {
    if (s == kUnknownMonth && months[s].empty()) break;
    std::string& out = page.out();
    AppendSectionStart(out, s, sectionNames[s]);
    if (months[s].empty()) {
      out.append("<p class=\"note\">No birthdays.</p>").append(kLineEnd);
    } else {
      AppendTableStart(out, "birthdays", {"Day", "Name", "Unit"});
      for (std::size_t r = 0; r < months[s].size(); ++r) {
        if (r + kFetchAhead < months[s].size()) PrefetchForRead(months[s][r + kFetchAhead].givenName.data());
        const Birthday& birthday = months[s][r];
        out.append("<tr><td>");
        AppendInt(out, birthday.day);
        out.append("</td><td>");
        AppendMemberName(out, birthday.givenName, birthday.surname);
        out.append("</td>").append(unitCells[birthday.section]).append("</tr>").append(kLineEnd);
        page.output().SendIfFull();
      }
      AppendTableEnd(out);
    }
    AppendSectionEnd(out);
  }
  page.Commit();
}

}  // namespace rollcard
