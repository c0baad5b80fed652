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

// Close-set months, so that a ward's year fills a sheet or two; the day and the name need little width.
constexpr std::string_view kBirthdayStyle =
    ".birthdays { width: 70%; } .birthdays col:nth-child(1) { width: 14%; }\r\n"
    "h3 { margin: 0.6em 0 0.2em; } .keep > .note { margin: 0 0 0.4em; }\r\n";

// A month that is not 1 to 12 comes after December, as "Month not given", so that no birthday is lost.
constexpr std::int32_t kUnknownMonth = 13;

// A month of more rows than this may be taller than a page.
constexpr std::size_t kTallMonth = 30;

// The names are copied out of the member as the households are walked in order, so that writing the rows in
// the months' order touches no member again, only the names' text, which is fetched a few rows ahead.
struct Birthday {
  std::uint64_t surnamePrefix;  // the first eight folded bytes of the surname: most comparisons end here
  std::uint32_t section;        // the unit's
  std::int32_t month;           // 1 to 12, or kUnknownMonth
  std::int32_t day;
  std::uint32_t place;  // in the order the pages list the members, for equal names
  std::string_view surname;
  std::string_view givenName;
};

bool Earlier(const Birthday& a, const Birthday& b) {
  if (a.section != b.section) return a.section < b.section;
  if (a.month != b.month) return a.month < b.month;
  if (a.day != b.day) return a.day < b.day;
  if (a.surnamePrefix != b.surnamePrefix) return a.surnamePrefix < b.surnamePrefix;
  if (int bySurname = CompareSurnames(a.surname, b.surname)) return bySurname < 0;
  if (int byGiven = CompareSurnames(a.givenName, b.givenName)) return byGiven < 0;
  return a.place < b.place;
}

constexpr std::size_t kFetchAhead = 8;

std::string_view MonthHeading(std::int32_t month) {
  return month == kUnknownMonth ? std::string_view("Month not given") : MonthName(month);
}

// A month's heading and its table, or its note when it has no birthday, as one group; the table's running row
// names the unit and the month, "Maple Ward: January". A month that may be taller than a page keeps only its
// first rows with the heading, so that a browser does not move it whole to the next page.
void AppendMonthStart(std::string& out, const std::string& running, std::int32_t month, std::size_t rows) {
  AppendKeepStart(out);
  out.append("<h3>").append(MonthHeading(month)).append("</h3>").append(kLineEnd);
  if (rows == 0) {
    out.append("<p class=\"note\">No birthdays.</p>").append(kLineEnd);
    return;
  }
  AppendTableStart(out, "birthdays", {"Day", "Name"}, running);
}

void AppendMonthEnd(std::string& out, std::size_t rows) {
  if (rows != 0) AppendTableEnd(out);
  if (rows <= kTallMonth) AppendKeepEnd(out);
}

}  // namespace

void WriteBirthdayList(const Stake& stake, const WithheldHouseholds& withheld, Files& files, const std::string& path,
                       const Date& today, Console& console) {
  SharedPage page(stake, withheld, files, path, {"Writing birthday list (HTML) report to: ", ""}, console);
  const std::vector<UnitSection> units = page.Units();
  const std::vector<std::string> unitNames = NamesOf(units);

  AppendPageStart(page.out(), {"Birthdays", unitNames, unitNames, kBirthdayStyle, today});
  // The birthdays, household by household with a spinner step each; then unit by unit, the months in order.
  // On the memory for big lists, as the model's are.
  std::pmr::vector<Birthday> birthdays;
  std::uint32_t place = 0;
  for (std::uint32_t u = 0; u < units.size(); ++u) {
    for (std::uint32_t index : units[u].households) {
      const Household& household = stake.households()[index];
      page.Household([&](std::string&) {
        if (page.Withholds(index)) return;
        const auto add = [&](const Member& member) {
          if (member.birthDay == 0) return;
          const bool known = member.birthMonth >= 1 && member.birthMonth <= 12;
          birthdays.push_back({SurnameBytes(member.surname(), 0), u, known ? member.birthMonth : kUnknownMonth,
                               member.birthDay, place++, member.surname(), member.givenName()});
        };
        for (const Member& head : stake.WrittenHeads(household)) add(head);
        for (const Member& other : stake.Others(household)) add(other);
      });
    }
  }
  page.StepRest();
  std::sort(birthdays.begin(), birthdays.end(), Earlier);

  std::size_t r = 0;
  for (std::uint32_t u = 0; u < units.size(); ++u) {
    std::string& out = page.out();
    AppendSectionStart(out, u, units[u].name);
    for (std::int32_t month = 1; month <= kUnknownMonth; ++month) {
      std::size_t end = r;
      while (end < birthdays.size() && birthdays[end].section == u && birthdays[end].month == month) ++end;
      if (month == kUnknownMonth && end == r) break;
      const std::size_t rows = end - r;
      std::string running;
      AppendIsolated(running, units[u].name);
      running.append(": ").append(MonthHeading(month));
      AppendMonthStart(out, running, month, rows);
      for (const std::size_t lead = r + kLeadRows; r < end; ++r) {
        if (rows > kTallMonth && r == lead) AppendTableContinued(out, "birthdays", running, 2);
        if (r + kFetchAhead < birthdays.size()) PrefetchForRead(birthdays[r + kFetchAhead].givenName.data());
        const Birthday& birthday = birthdays[r];
        out.append("<tr><td>");
        AppendInt(out, birthday.day);
        out.append("</td><td>");
        AppendMemberName(out, birthday.givenName, birthday.surname);
        out.append("</td></tr>").append(kLineEnd);
        page.output().SendIfFull();
      }
      AppendMonthEnd(out, rows);
    }
    AppendSectionEnd(out);
  }
  page.Commit();
}

}  // namespace rollcard
