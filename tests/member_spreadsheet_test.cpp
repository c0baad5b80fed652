#include "report/member_spreadsheet.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "report_fixtures.h"
#include "test_util.h"

namespace rollcard {
namespace {

using test::MakeMember;

SheetCell T(std::string text) { return {SheetCell::Kind::Text, std::move(text), 0, {}}; }
SheetCell N(int number) { return {SheetCell::Kind::Number, {}, number, {}}; }
SheetCell D(int year, int month, int day) { return {SheetCell::Kind::Date, {}, 0, {year, month, day}}; }
const SheetCell E;

std::vector<SheetRow> Rows(const test::TestHousehold& household, bool includeSensitive) {
  const Stake stake = test::StakeOf(household);
  std::vector<SheetRow> rows;
  AppendMemberRows(stake, stake.households()[0], includeSensitive, rows);
  return rows;
}

// The columns of a row from Birthday on, for the cases that are about birth data.
SheetRow BirthColumns(const SheetRow& row) {
  return {row[6], row[7], row.size() > 15 ? row[15] : E, row.size() > 16 ? row[16] : E};
}

TEST(MemberSpreadsheetTest, MembersOfTheSampleHousehold) {
  const std::vector<SheetRow> rows = Rows(test::SampleHousehold(), false);
  const std::vector<SheetCell> home = {T("555-0100"), T("12 Elm Street"), T("Lakeview"), T("12345")};
  auto row = [&](std::vector<SheetCell> start, std::vector<SheetCell> end) {
    start.insert(start.end(), home.begin(), home.end());
    start.insert(start.end(), end.begin(), end.end());
    return start;
  };
  const SheetCell unit = T("Hillside Ward"), heading = T("Sample, Adam & Beth");
  EXPECT_EQ(rows, (std::vector<SheetRow>{
                      row({unit, heading, T("Sample"), T("Adam"), N(1), T("M"), T("5 Mar"), N(3)},
                          {T("ORG1-Instructor (Feb99)"), T("Doe, John; Roe, Rick"), E}),
                      row({unit, heading, T("Other"), T("Beth"), N(2), T("F"), T("21 Nov"), N(11)}, {E, E, E}),
                      row({unit, heading, T("Sample"), T("Carl"), E, T("M"), T("9 Jul"), N(7)}, {E, E, E}),
                  }));
  EXPECT_EQ(rows[0].size(), MemberHeaders(false).size());
}

TEST(MemberSpreadsheetTest, SensitiveColumnsAreEachMembersOwn) {
  const std::vector<SheetRow> rows = Rows(test::SampleHousehold(), true);
  ASSERT_EQ(rows.size(), 3U);
  ASSERT_EQ(rows[0].size(), MemberHeaders(true).size());
  EXPECT_EQ(SheetRow(rows[0].begin() + 15, rows[0].end()),
            (SheetRow{D(1961, 3, 5), N(38), T("Y"), T("Y"), T("Y"), T("N"), T("E")}));
  EXPECT_EQ(SheetRow(rows[2].begin() + 15, rows[2].end()),
            (SheetRow{D(1990, 7, 9), N(8), T("N"), T("N"), T("N"), T("N"), T("E")}));
  // The columns before them are those of the run without /!.
  const std::vector<SheetRow> plain = Rows(test::SampleHousehold(), false);
  for (std::size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(SheetRow(rows[i].begin(), rows[i].begin() + 15), plain[i]);
}

TEST(MemberSpreadsheetTest, BirthData) {
  struct Case {
    const char* what;
    test::Birth birth;
    SheetRow expected;  // Birthday, Birth month, Birth date, Age (the last two with /!)
  } cases[] = {
      {"a whole date", {1978, 3, 14, 48}, {T("14 Mar"), N(3), D(1978, 3, 14), N(48)}},
      {"a day of 00: no birth data at all", {1978, 3, 0, 48}, {E, E, E, E}},
      {"an age of 0 is not shown", {2026, 1, 2, 0}, {T("2 Jan"), N(1), D(2026, 1, 2), E}},
      {"29 February of a leap year", {2000, 2, 29, 26}, {T("29 Feb"), N(2), D(2000, 2, 29), N(26)}},
      {"no day of the calendar: as the contact list writes it",
       {1999, 2, 29, 27},
       {T("29 Feb"), N(2), T("29Feb1999"), N(27)}},
      {"a month past 12", {1990, 13, 8, 36}, {T("8 XXX"), E, T("08XXX1990"), N(36)}},
      {"before Excel counts days right", {1900, 2, 28, 126}, {T("28 Feb"), N(2), T("28Feb1900"), N(126)}},
      {"from 1 March 1900 on", {1900, 3, 1, 126}, {T("1 Mar"), N(3), D(1900, 3, 1), N(126)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TestHousehold household;
    household.surname = "Sample";
    household.heads.push_back(MakeMember(1, "Ann", "Sample", "F", c.birth));
    EXPECT_EQ(BirthColumns(Rows(household, true)[0]), c.expected);
    SheetRow plain = c.expected;
    plain[2] = plain[3] = E;
    EXPECT_EQ(BirthColumns(Rows(household, false)[0]), plain);
  }
}

TEST(MemberSpreadsheetTest, NamesAndHeadingsWhereNamesAreMissing) {
  test::TestHousehold household;
  household.householdNumber = 105;
  household.unitNumber = 1234;
  household.heads.push_back(MakeMember(1, "", "", "", {}));
  household.others.push_back(MakeMember(3, "Kim", "Rowe", "F", {}));
  std::vector<SheetRow> rows = Rows(household, false);
  ASSERT_EQ(rows.size(), 2U);
  EXPECT_EQ(rows[0][1], T("Household 1234-105"));
  EXPECT_EQ(SheetRow(rows[0].begin() + 2, rows[0].begin() + 6), (SheetRow{E, E, N(1), E}));
  EXPECT_EQ(SheetRow(rows[1].begin() + 1, rows[1].begin() + 6),
            (SheetRow{T("Household 1234-105"), T("Rowe"), T("Kim"), E, T("F")}));
  // A blank given name leaves no dangling "&" in the heading.
  household.surname = "Rowe";
  household.heads.push_back(MakeMember(2, "Lee", "Rowe", "M", {}));
  EXPECT_EQ(Rows(household, false)[0][1], T("Rowe, Lee"));
}

TEST(MemberSpreadsheetTest, HouseholdWithoutAHeadHasNoRows) {
  test::TestHousehold household;
  household.surname = "Sample";
  household.others.push_back(MakeMember(3, "Carl", "Sample", "M", {1990, 7, 9, 8}));
  EXPECT_TRUE(Rows(household, true).empty());
}

TEST(MemberSpreadsheetTest, CallingsAndTeachersOfEachKind) {
  test::TestHousehold household = test::SampleHousehold();
  test::TestMember& adam = household.heads[0];
  adam.callings.push_back(Calling{1, "EQ", "Elders Quorum President", "2303", 3});
  adam.callings.push_back(Calling{1, "SS", "Teacher", "", 0});  // no date: no month, no year
  adam.assignments.push_back(test::Assignment('V', 0, 1, "", "Vale, Vera"));
  adam.assignments.push_back(test::Assignment('H', 0, 1, "Hale, Hank", ""));
  adam.assignments.push_back(test::Assignment('X', 0, 1, "Other, Kind", ""));  // neither column
  const SheetRow row = Rows(household, false)[0];
  EXPECT_EQ(SheetRow(row.begin() + 12, row.end()),
            (SheetRow{T("ORG1-Instructor (Feb99); EQ-Elders Quorum President (Mar23); SS-Teacher"),
                      T("Doe, John; Roe, Rick; Hale, Hank"), T("Vale, Vera")}));
}

TEST(MemberSpreadsheetTest, ACellHoldsWhatExcelsCellsHold) {
  test::TestHousehold household = test::SampleHousehold();
  // 2,000 callings of "ORG-\xE9..." (the byte converts to two): far more than a cell's 32,767 characters.
  for (int i = 0; i < 2000; ++i)
    household.heads[0].callings.push_back(Calling{1, "ORG", "\xE9quipe member", "2303", 3});
  const std::string callings = Rows(household, false)[0][12].text;
  std::size_t characters = 0;
  for (char c : callings) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  EXPECT_EQ(characters, 32767U);
  EXPECT_TRUE(callings.starts_with("ORG1-Instructor (Feb99); ORG-\xC3\xA9quipe member (Mar23); "));
  // Cut at a character's start: what is left is whole UTF-8, so the workbook takes it.
  test::TempDir dir;
  const Stake stake = test::StakeOf(household);
  test::StringConsole console;
  WriteMemberSpreadsheet(stake, SystemFiles(), dir.File("ROLLCRDS.XLSX"), false, {2026, 12, 24}, console);
  EXPECT_TRUE(console.text().ends_with("done.\n"));
}

TEST(MemberSpreadsheetTest, TextsAreConvertedToUtf8) {
  test::TestHousehold household = test::SampleHousehold();
  household.surname = "Mu\xF1oz";                         // Windows-1252
  household.heads[0].member.SetGivenName("Ren\xC3\xA9");  // UTF-8 stays
  household.address = "12\x01 Elm\x7F Street";            // controls dropped
  const SheetRow row = Rows(household, false)[0];
  EXPECT_EQ(row[1], T("Mu\xC3\xB1oz, Ren\xC3\xA9 & Beth"));
  EXPECT_EQ(row[3], T("Ren\xC3\xA9"));
  EXPECT_EQ(row[9], T("12 Elm Street"));
}

TEST(MemberSpreadsheetTest, HouseholdRow) {
  const test::TestHousehold household = test::SampleHousehold();
  const Stake stake = test::StakeOf(household);
  EXPECT_EQ(HouseholdRow(stake, stake.households()[0]),
            (SheetRow{T("Hillside Ward"), T("Sample, Adam & Beth"), T("Sample"), T("Adam & Beth"), T("12 Elm Street"),
                      T("Lakeview"), T("12345"), T("555-0100"), N(3)}));
  EXPECT_EQ(HouseholdRow(stake, stake.households()[0]).size(), HouseholdHeaders().size());

  test::TestHousehold blank = household;
  blank.heads[0].member.SetGivenName(" ");
  const Stake blankStake = test::StakeOf(blank);
  EXPECT_EQ(HouseholdRow(blankStake, blankStake.households()[0])[3], T("Beth"));
}

// The names of the zip's members, which stand uncompressed in its directory at its end.
std::vector<std::string> Worksheets(const std::string& bytes) {
  std::vector<std::string> names;
  for (int sheet = 1; sheet < 20; ++sheet) {
    std::string name = "xl/worksheets/sheet" + std::to_string(sheet) + ".xml";
    if (bytes.find(name) != std::string::npos) names.push_back(name);
  }
  return names;
}

TEST(MemberSpreadsheetTest, RowsPastASheetsLimitGoOnTheNextSheet) {
  test::TempDir dir;
  StakeBuilder builder;
  for (const test::TestHousehold& household : {test::SampleHousehold(), test::SmithHousehold()}) {
    test::TestHousehold numbered = household;
    numbered.householdNumber = static_cast<std::int32_t>(builder.householdCount() + 1);
    const std::size_t added = builder.AddHousehold(numbered);
    for (const auto* list : {&household.heads, &household.others}) {
      for (const test::TestMember& each : *list) builder.AddMember(added, each.member);
    }
  }
  const Stake stake = builder.Finish();
  test::StringConsole console;
  const std::string path = dir.File("ROLLCRDS.XLSX");
  // Six members two to a sheet, two households on one.
  WriteMemberSpreadsheet(stake, SystemFiles(), path, false, {2026, 12, 24}, console, 2);
  EXPECT_EQ(console.text(),
            "Writing member spreadsheet (Excel) report to: [" + path + "]..." + test::Spinner(0, 2) + "done.\n");
  const std::string bytes = dir.Read("ROLLCRDS.XLSX");
  EXPECT_EQ(bytes.substr(0, 2), "PK");
  EXPECT_EQ(Worksheets(bytes).size(), 4U);
  EXPECT_TRUE(test::HiddenFiles(dir).empty());

  // What a real reader sees, where Debian's openpyxl is at hand.
  const std::string listing = dir.File("sheets.txt");
  const std::string command =
      "/usr/bin/python3 -c 'import openpyxl, sys; b = openpyxl.load_workbook(sys.argv[1]); "
      "print(\";\".join(f\"{s.title}={s.max_row}\" for s in b.worksheets))' " +
      path + " > " + listing + " 2>/dev/null";
  if (std::system(command.c_str()) == 0) {
    EXPECT_EQ(dir.Read("sheets.txt"), "Members=3;Members (2)=3;Members (3)=3;Households=3\n");
  }
}

TEST(MemberSpreadsheetTest, SameRunSameBytes) {
  test::TempDir dir;
  const Stake stake = test::StakeOf(test::SampleHousehold());
  test::StringConsole console;
  WriteMemberSpreadsheet(stake, SystemFiles(), dir.File("a.xlsx"), true, {2026, 12, 24}, console);
  WriteMemberSpreadsheet(stake, SystemFiles(), dir.File("b.xlsx"), true, {2026, 12, 24}, console);
  WriteMemberSpreadsheet(stake, SystemFiles(), dir.File("c.xlsx"), true, {2026, 12, 25}, console);
  EXPECT_EQ(dir.Read("a.xlsx"), dir.Read("b.xlsx"));
  EXPECT_NE(dir.Read("a.xlsx"), dir.Read("c.xlsx"));  // the date in its properties
}

}  // namespace
}  // namespace rollcard
