// What every shared page has in common: a unit whose every household is withheld, or that ROLLCARD.INI leaves
// out, has no section there and is named nowhere on the page, while a unit with a household left keeps its
// section.
#include "report/shared_page.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "export_files.h"
#include "report/birthday_list.h"
#include "report/callings_list.h"
#include "report/change_report.h"
#include "report/member_directory.h"
#include "report/teaching_routes.h"
#include "report_fixtures.h"

namespace rollcard {
namespace {

using test::ExportFiles;
using test::Person;

// The sample month's three households of unit 1000, and one of unit 2000 with a calling and a teaching
// assignment; `phone` is the Abbotts' and that household's, so that two exports differ in both units.
ExportFiles TwoUnits(const char* phone) {
  ExportFiles f = test::Base();
  test::MemberRecord quill = Person("00005", "01", "Quill, Ora", "501", "19750808");
  quill.unit = "2000";
  quill.phone = phone;
  f.members.push_back(quill);
  test::Find(f, "Abbott, Al").phone = phone;
  f.callings.push_back(test::CallingLine("501", "RS", "Relief Society President", "2405"));
  f.teachers.push_back(test::TeachersLine('V', "Abbott, Bea", "", "00005", "01"));
  return f;
}

struct Page {
  const char* name;
  std::function<void(const LoadedExport& earlier, const LoadedExport& current, const WithheldHouseholds& withheld,
                     const std::string& path, Console& console)>
      write;
};

// Each shared page written from the two exports, with and without what `withheld` leaves out of it: unit 2000 is
// named nowhere on the page, and unit 1000 keeps its section. `told` is one of the lines after "done.".
void ExpectUnit2000LeftOut(const WithheldHouseholds& withheld, const std::string& told) {
  const LoadedExport earlier = test::Load(TwoUnits("555-0150"));
  ExportFiles next = TwoUnits("555-0155");
  // A calling begun in that unit, which the change report would list with its holder withheld.
  next.callings.push_back(test::CallingLine("501", "RS", "Relief Society Secretary", "2611"));
  const LoadedExport current = test::Load(next);
  const Page pages[] = {
      {"directory",
       [](const LoadedExport&, const LoadedExport& now, const WithheldHouseholds& withheld, const std::string& path,
          Console& console) {
         WriteMemberDirectory(now.stake, withheld, SystemFiles(), path, false, test::kRunDate, console);
       }},
      {"birthdays",
       [](const LoadedExport&, const LoadedExport& now, const WithheldHouseholds& withheld, const std::string& path,
          Console& console) { WriteBirthdayList(now.stake, withheld, SystemFiles(), path, test::kRunDate, console); }},
      {"callings",
       [](const LoadedExport&, const LoadedExport& now, const WithheldHouseholds& withheld, const std::string& path,
          Console& console) {
         WriteCallingsList(now.stake, withheld, true, SystemFiles(), path, test::kRunDate, console);
       }},
      {"routes",
       [](const LoadedExport&, const LoadedExport& now, const WithheldHouseholds& withheld, const std::string& path,
          Console& console) {
         WriteTeachingRoutes(now.stake, withheld, true, SystemFiles(), path, test::kRunDate, console);
       }},
      {"changes",
       [](const LoadedExport& before, const LoadedExport& now, const WithheldHouseholds& withheld,
          const std::string& path, Console& console) {
         const ChangeReportInput input{
             EarlierExport{before.stake, {2026, 11, 29}, 1}, now.stake, {2026, 12, 20}, {true, true}, {}};
         WriteChangeReport(input, withheld, SystemFiles(), path, false, test::kRunDate, console);
       }},
  };
  for (const Page& page : pages) {
    SCOPED_TRACE(page.name);
    test::TempDir dir;
    test::StringConsole console;
    // Without WITHHELD.TXT the unit has its section, so that the page has something to leave out.
    page.write(earlier, current, {}, dir.File("ALL.HTM"), console);
    const std::string all = dir.Read("ALL.HTM");
    EXPECT_NE(all.find("<bdi>2000</bdi>"), std::string::npos);
    page.write(earlier, current, withheld, dir.File("LEFT.HTM"), console);
    const std::string left = dir.Read("LEFT.HTM");
    EXPECT_EQ(left.find("2000"), std::string::npos);
    EXPECT_EQ(left.find("Quill"), std::string::npos);
    EXPECT_EQ(left.find("Relief Society"), std::string::npos);
    EXPECT_NE(left.find("<bdi>1000</bdi>"), std::string::npos);
    EXPECT_NE(console.text().find(told), std::string::npos);
  }
}

TEST(SharedPageTest, AUnitWhoseEveryHouseholdIsWithheldHasNoSectionAndIsNotNamed) {
  WithheldHouseholds withheld;
  withheld.AddHousehold(2000, 5);
  ExpectUnit2000LeftOut(withheld, "  1 households withheld\n");
}

// ROLLCARD.INI's "units =" leaves the other units out of every shared page the same way; nothing is withheld.
TEST(SharedPageTest, AUnitThatTheSettingsLeaveOutHasNoSectionAndIsNotNamed) {
  WithheldHouseholds withheld;
  withheld.ShowOnly(ChosenUnits({1000}));
  ExpectUnit2000LeftOut(withheld, "  1 units left out by ROLLCARD.INI\n");
}

}  // namespace
}  // namespace rollcard
