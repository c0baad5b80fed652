// The birthday list, the callings list and the teaching routes, written from small stakes read from export
// lines, and looked at as HTML: what each holds, in which order, and what they leave out.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "input/callings_file.h"
#include "input/membership_file.h"
#include "input/teachers_file.h"
#include "report/birthday_list.h"
#include "report/callings_list.h"
#include "report/html_page.h"
#include "report/teaching_routes.h"
#include "report_fixtures.h"
#include "test_util.h"

namespace rollcard {
namespace {

using test::MemberLine;

// A stake read from export lines in a fresh folder, and the lists written from it.
class PrintedListsTest : public ::testing::Test {
 protected:
  void Add(test::MemberRecord record) { members.push_back(MemberLine(record)); }

  Stake Read() {
    test::ScopedCwd cwd(dir.path());
    dir.Write("MEMOUT.DAT", test::DosLines(members));
    dir.Write("ORGOUT.DAT", test::DosLines(callings));
    dir.Write("HTVTOUT.DAT", test::DosLines(assignments));
    StakeBuilder builder;
    test::StringConsole console;
    LoadStake(builder, SystemFiles(), "MEMOUT.DAT", console, test::kRunDate);
    ReadCallings(builder, SystemFiles(), console);
    ReadTeachers(builder, SystemFiles(), console);
    Stake stake = builder.Finish();
    stake.SortHouseholds();
    return stake;
  }

  // The page's body, its line ends read as LF.
  std::string Body(const std::string& name) {
    const std::string page = test::Lines(dir.Read(name));
    return page.substr(page.find("<body>"));
  }

  std::string Birthdays(const WithheldHouseholds& withheld = {}) {
    const Stake stake = Read();
    test::StringConsole console;
    WriteBirthdayList(stake, withheld, SystemFiles(), dir.File("ROLLCRDB.HTM"), test::kRunDate, console);
    return Body("ROLLCRDB.HTM");
  }
  std::string Callings(const WithheldHouseholds& withheld = {}, bool read = true) {
    const Stake stake = Read();
    test::StringConsole console;
    WriteCallingsList(stake, withheld, read, SystemFiles(), dir.File("ROLLCRDO.HTM"), test::kRunDate, console);
    return Body("ROLLCRDO.HTM");
  }
  std::string Routes(const WithheldHouseholds& withheld = {}, bool read = true) {
    const Stake stake = Read();
    test::StringConsole console;
    WriteTeachingRoutes(stake, withheld, read, SystemFiles(), dir.File("ROLLCRDT.HTM"), test::kRunDate, console);
    return Body("ROLLCRDT.HTM");
  }

  test::TempDir dir;
  std::vector<std::string> members, callings, assignments;
};

// Whether `texts` stand in `page` in this order.
testing::AssertionResult InOrder(const std::string& page, const std::vector<std::string>& texts) {
  std::size_t at = 0;
  for (const std::string& text : texts) {
    const std::size_t found = page.find(text, at);
    if (found == std::string::npos) return testing::AssertionFailure() << "not found in order: " << text;
    at = found + text.size();
  }
  return testing::AssertionSuccess();
}

TEST_F(PrintedListsTest, BirthdaysByUnitThenMonthDaySurnameAndGivenName) {
  Add({.household = "1", .name = "Zed, Amy", .birthDate = "19800305", .unit = "1"});
  Add({.household = "1", .position = "02", .name = "Abel, Bea", .birthDate = "19810305", .unit = "1"});
  Add({.household = "1", .position = "03", .name = "abel, Al", .birthDate = "20100305", .unit = "1"});
  Add({.household = "1", .position = "04", .name = "Moss, Cy", .birthDate = "20120104", .unit = "1"});
  Add({.household = "1", .position = "05", .name = "Moss, Dee", .birthDate = "2012010 ", .unit = "1"});  // no day
  Add({.household = "2", .name = "Yang, Eve", .birthDate = "19700304", .unit = "2"});
  Add({.household = "2", .position = "05", .name = "Yang, Fay", .birthDate = "19991312", .unit = "2"});
  Add({.household = "3", .position = "03", .name = "Nohead, Gil", .birthDate = "19900101", .unit = "2"});
  const std::string page = Birthdays();
  // A section per unit; its months one after another, each heading and table one group, and an empty month too.
  EXPECT_TRUE(InOrder(
      page, {"<section style=\"page: s0\">\n<h2><bdi>1</bdi></h2>\n<div class=\"keep\">\n<h3>January</h3>\n"
             "<table class=\"birthdays\">\n<colgroup><col><col></colgroup>\n"
             "<thead><tr class=\"running\"><th colspan=\"2\"><bdi>1</bdi>: January</th></tr>\n"
             "<tr><th>Day</th><th>Name</th></tr></thead>\n<tbody>\n"
             "<tr><td>4</td><td><bdi>Cy Moss</bdi></td></tr>\n</tbody>\n</table>\n</div>\n"
             "<div class=\"keep\">\n<h3>February</h3>\n<p class=\"note\">No birthdays.</p>\n</div>\n",
             "<h3>March</h3>", "<tr><td>5</td><td><bdi>Al abel</bdi></td></tr>",
             "<tr><td>5</td><td><bdi>Bea Abel</bdi></td></tr>", "<tr><td>5</td><td><bdi>Amy Zed</bdi></td></tr>",
             "<h3>December</h3>\n<p class=\"note\">No birthdays.</p>\n</div>\n</section>\n",
             "<section style=\"page: s1\">\n<h2><bdi>2</bdi></h2>", "<h3>March</h3>",
             "<tr><td>4</td><td><bdi>Eve Yang</bdi></td></tr>", "<h3>December</h3>", "<h3>Month not given</h3>",
             "<tr><td>12</td><td><bdi>Fay Yang</bdi></td></tr>\n</tbody>\n</table>\n</div>\n</section>\n"}));
  // Only a unit with a member whose month is not given has that heading.
  EXPECT_EQ(page.find("<h3>Month not given</h3>"), page.rfind("<h3>Month not given</h3>"));
  // No year, no age; no member without a birthday, and none of a household without a head.
  EXPECT_EQ(page.find("19"), std::string::npos);
  EXPECT_EQ(page.find("Dee"), std::string::npos);
  EXPECT_EQ(page.find("Gil"), std::string::npos);
  WithheldHouseholds withheld;
  withheld.AddHouseholdNumber(2);
  const std::string without = Birthdays(withheld);
  EXPECT_EQ(without.find("Yang"), std::string::npos);
  EXPECT_EQ(without.find("Month not given"), std::string::npos);
  // Unit 2 has no household left: no section, and no name on the page.
  EXPECT_EQ(without.find("<bdi>2</bdi>"), std::string::npos);
}

// A month that may be taller than a page keeps its heading with its first rows only, and goes on under its
// running row; one row fewer keeps the whole month together.
TEST_F(PrintedListsTest, ALongMonthKeepsItsFirstRowsWithItsHeading) {
  for (int day = 1; day <= 31; ++day) {
    const std::string dd = std::to_string(100 + day).substr(1);  // two digits
    Add({.household = std::to_string(day), .name = "Moss, Mo", .birthDate = "199005" + dd, .unit = "1"});
  }
  const std::string page = Birthdays();
  EXPECT_TRUE(
      InOrder(page, {"<h3>May</h3>",
                     "<tr><td>3</td><td><bdi>Mo Moss</bdi></td></tr>\n</tbody>\n</table>\n"
                     "</div>\n<table class=\"birthdays continued\">\n<colgroup><col><col></colgroup>\n"
                     "<thead><tr class=\"running\"><th colspan=\"2\"><bdi>1</bdi>: May</th></tr></thead>\n"
                     "<tbody>\n<tr><td>4</td>",
                     "<tr><td>31</td><td><bdi>Mo Moss</bdi></td></tr>\n</tbody>\n</table>\n<div class=\"keep\">\n"
                     "<h3>June</h3>"}));
  members.pop_back();
  EXPECT_EQ(Birthdays().find("continued"), std::string::npos);
}

TEST_F(PrintedListsTest, CallingsByOrganisationInFileOrderWithTheirDates) {
  Add({.household = "1", .name = "Abel, Ann", .memberNumber = "11", .unit = "1"});
  Add({.household = "1", .position = "02", .name = "Abel, Bob", .memberNumber = "12", .unit = "1"});
  Add({.household = "2", .name = "Cole, Cal", .memberNumber = "21", .unit = "1"});
  callings = {test::CallingLine("12", "RS", "Secretary", "2303"),  test::CallingLine("21", "EQ", "President", "9913"),
              test::CallingLine("11", "RS", "President", ""),      test::CallingLine("11", "EQ", "Teacher", "99"),
              test::CallingLine("77", "PRI", "Chorister", "2401"),  // no member 77
              test::CallingLine("0", "PRI", "Pianist", "2401")};    // no member number at all: passed over
  const std::string page = Callings();
  EXPECT_TRUE(InOrder(
      page,
      {"<h3>EQ</h3>",
       "<tr><td><bdi>President</bdi></td><td><bdi>Cal Cole</bdi></td><td class=\"nowrap\">XXX99</td></tr>",
       "<tr><td><bdi>Teacher</bdi></td><td><bdi>Ann Abel</bdi></td><td class=\"nowrap\">99</td></tr>", "<h3>RS</h3>",
       "<tr><td><bdi>Secretary</bdi></td><td><bdi>Bob Abel</bdi></td><td class=\"nowrap\">Mar23</td></tr>",
       "<tr><td><bdi>President</bdi></td><td><bdi>Ann Abel</bdi></td><td class=\"nowrap\"></td></tr>",
       "<h2><bdi>Callings not matched to a member</bdi></h2>",
       "<tr><td><bdi>PRI</bdi></td><td><bdi>Chorister</bdi></td><td>77</td></tr>"}));
  EXPECT_EQ(page.find("Pianist"), std::string::npos);
  // Each code's heading is kept with its table, whose running row names the unit and the code on every page it
  // runs onto; so are the members without a calling, and the unmatched table names its section.
  EXPECT_TRUE(InOrder(
      page, {"<h2><bdi>1</bdi></h2>\n<div class=\"keep\">\n<h3>EQ</h3>\n<table class=\"callings\">\n"
             "<colgroup><col><col><col></colgroup>\n"
             "<thead><tr class=\"running\"><th colspan=\"3\"><bdi>1</bdi>: EQ</th></tr>\n<tr><th>Calling</th>",
             "</tbody>\n</table>\n</div>\n<div class=\"keep\">\n<h3>RS</h3>\n",
             "</tbody>\n</table>\n</div>\n<div class=\"keep\">\n<h3>Members without a calling</h3>\n"
             "<p class=\"note\">None.</p>\n</div>\n</section>\n",
             "<thead><tr class=\"running\"><th colspan=\"3\"><bdi>Callings not matched to a member</bdi></th></tr>"}));
  // A withheld household's callings keep their place, without the holder's name.
  WithheldHouseholds withheld;
  withheld.AddHouseholdNumber(2);
  const std::string without = Callings(withheld);
  EXPECT_NE(without.find("<tr><td><bdi>President</bdi></td><td>(withheld)</td><td class=\"nowrap\">XXX99</td></tr>"),
            std::string::npos);
  EXPECT_EQ(without.find("Cole"), std::string::npos);
  // No callings file read: the page says so and lists nothing.
  const std::string none = Callings({}, false);
  EXPECT_NE(none.find("<p class=\"note\">No callings file was read.</p>"), std::string::npos);
  EXPECT_EQ(none.find("<section"), std::string::npos);
}

// A heading with more rows than surely fit on a page is kept with its first rows only: the browser would push
// the whole group onto the next page and break it there all the same. The rest goes on under the running row,
// which names the code. Up to kKeptRowsMax rows are kept whole.
TEST_F(PrintedListsTest, ACodeWithMoreCallingsThanAPageHoldsKeepsOnlyItsFirstRows) {
  Add({.household = "1", .name = "Abel, Ann", .memberNumber = "11", .unit = "1"});
  for (std::size_t i = 0; i <= kKeptRowsMax; ++i) callings.push_back(test::CallingLine("11", "CLK", "Clerk", "2401"));
  for (std::size_t i = 0; i < kKeptRowsMax; ++i) callings.push_back(test::CallingLine("11", "EQ", "Teacher", "2401"));
  const std::string page = Callings();
  const std::string row =
      "<tr><td><bdi>Clerk</bdi></td><td><bdi>Ann Abel</bdi></td><td class=\"nowrap\">Jan24</td></tr>\n";
  EXPECT_TRUE(InOrder(page, {"<h2><bdi>1</bdi></h2>\n<div class=\"keep\">\n<h3>CLK</h3>\n<table class=\"callings\">\n",
                             "<tbody>\n" + row + row + row +
                                 "</tbody>\n</table>\n</div>\n<table class=\"callings continued\">\n"
                                 "<colgroup><col><col><col></colgroup>\n<thead><tr class=\"running\"><th colspan=\"3\">"
                                 "<bdi>1</bdi>: CLK</th></tr></thead>\n<tbody>\n" +
                                 row,
                             "</table>\n<div class=\"keep\">\n<h3>EQ</h3>\n"}));
  EXPECT_EQ(page.find("<table class=\"callings continued\">", page.find("<h3>EQ</h3>")), std::string::npos);
}

TEST_F(PrintedListsTest, MembersWithoutACallingAreThoseOf18AndMore) {
  // On the run date, 22 December 2026: one day short of 18, 18 on the day, and 19.
  Add({.household = "1", .name = "Young, Al", .memberNumber = "1", .birthDate = "20081223", .phone = "555-0101"});
  Add({.household = "1", .position = "03", .name = "Young, Bo", .memberNumber = "2", .birthDate = "20081222"});
  Add({.household = "1", .position = "04", .name = "Young, Cy", .memberNumber = "3", .birthDate = "20071222"});
  Add({.household = "1", .position = "05", .name = "Young, Di", .memberNumber = "4", .birthDate = "19600101"});
  Add({.household = "2", .name = "Left, Lu", .memberNumber = "5", .birthDate = "19600101"});
  callings = {test::CallingLine("4", "EQ", "Teacher", "2401")};
  WithheldHouseholds withheld;
  withheld.AddHouseholdNumber(2);
  const std::string page = Callings(withheld);
  const std::string without = page.substr(page.find("<h3>Members without a calling</h3>"));
  EXPECT_TRUE(without.starts_with(
      "<h3>Members without a calling</h3>\n<table class=\"without\">\n<colgroup><col><col></colgroup>\n"
      "<thead><tr class=\"running\"><th colspan=\"2\"><bdi>1000</bdi>: Members without a calling</th></tr>\n"
      "<tr><th>Name</th><th>Phone</th></tr></thead>\n"))
      << without;
  EXPECT_TRUE(InOrder(without, {"<tr><td><bdi>Bo Young</bdi></td><td class=\"nowrap\"><bdi>555-0101</bdi></td></tr>",
                                "<tr><td><bdi>Cy Young</bdi></td><td class=\"nowrap\"><bdi>555-0101</bdi></td></tr>"}));
  EXPECT_EQ(without.find("Al Young"), std::string::npos);
  EXPECT_EQ(without.find("Di Young"), std::string::npos);
  EXPECT_EQ(without.find("Left"), std::string::npos);
}

TEST_F(PrintedListsTest, TeachingRoutesByKindAndPairWithHouseholdsInTheDirectorysOrder) {
  Add({.household = "1",
       .name = "Zell, Zoe",
       .address = "1 Way",
       .city = "Town, ST",
       .zip = "99001",
       .phone = "555-0101",
       .unit = "1"});
  Add({.household = "1", .position = "03", .name = "Zell, Kit", .unit = "1"});
  Add({.household = "2", .name = "Abel, Ann", .phone = "555-0102", .unit = "1"});
  Add({.household = "3", .name = "Moss, Mo", .unit = "1"});
  assignments = {test::TeachersLine('V', "Doe, Dan", "", "1", "01"),
                 test::TeachersLine('H', "smith, Sam", "Ray, Ron", "1", "03"),
                 test::TeachersLine('H', "Smith, Sam", "Ray, Ron", "2", "01"),  // another pair: the name differs
                 test::TeachersLine('H', "Bell, Bo", "", "1", "01"),
                 test::TeachersLine('H', "Bell, Bo", "", "2", "01"),
                 test::TeachersLine('H', "smith, Sam", "Ray, Ron", "1", "01"),
                 test::TeachersLine('H', "Lost, Lee", "", "9", "01")};  // no household 9
  const std::string page = Routes();
  // The postal code and the phone never wrap.
  const std::string zellRow =
      "<td><bdi>Zell, Zoe</bdi></td><td><bdi>1 Way</bdi><br><bdi>Town, ST <span "
      "class=\"nowrap\">99001</span></bdi></td>"
      "<td class=\"nowrap\"><bdi>555-0101</bdi></td><td><bdi>Zoe</bdi></td>";
  EXPECT_TRUE(InOrder(
      page,
      {"<h2><bdi>1</bdi></h2>\n<div class=\"keep\">\n<h3 class=\"kind\">Home teaching</h3>\n"
       "<h3><bdi>Bell, Bo</bdi></h3>\n<table class=\"route\">\n<colgroup><col><col><col><col></colgroup>\n"
       "<thead><tr class=\"running\"><th colspan=\"4\"><bdi>1</bdi></th></tr>\n"
       "<tr><th>Household</th><th>Address</th><th>Phone</th><th>Members</th></tr></thead>\n<tbody>\n"
       "<tr><td><bdi>Abel, Ann</bdi></td>",
       zellRow,
       "</tbody>\n</table>\n</div>\n<div class=\"keep\">\n<h3><bdi>Smith, Sam</bdi> &amp; <bdi>Ray, Ron</bdi></h3>",
       "<td><bdi>Abel, Ann</bdi></td>", "<h3><bdi>smith, Sam</bdi> &amp; <bdi>Ray, Ron</bdi></h3>",
       "<td><bdi>Zell, Zoe</bdi></td>", "<td><bdi>Zoe</bdi>, <bdi>Kit</bdi></td>",
       "<div class=\"keep\">\n<h3 class=\"kind\">Visiting teaching</h3>\n<h3><bdi>Doe, Dan</bdi></h3>",
       "<div class=\"keep\">\n<h3 class=\"kind\">Households without home teachers</h3>", "<td><bdi>Moss, Mo</bdi></td>",
       "</section>\n<section style=\"page: s1\">\n<h2><bdi>Assignments not matched to a member</bdi></h2>",
       "<tr><td><bdi>H</bdi></td><td><bdi>Lost, Lee</bdi></td><td>9</td><td>1</td></tr>"}));
  // A withheld household has no row; a pair that visits only it has no block, and a kind no section.
  WithheldHouseholds withheld;
  withheld.AddHouseholdNumber(1);
  const std::string without = Routes(withheld);
  EXPECT_TRUE(
      InOrder(without, {"<h3><bdi>Bell, Bo</bdi></h3>", "<tbody>\n<tr><td><bdi>Abel, Ann</bdi></td>", "</tr>\n</tbody>",
                        "<h3><bdi>Smith, Sam</bdi> &amp; <bdi>Ray, Ron</bdi></h3>", "<td><bdi>Abel, Ann</bdi></td>",
                        "<h3 class=\"kind\">Households without home teachers</h3>"}));
  for (const char* gone : {"Zell", "Zoe", "1 Way", "smith, Sam", "Visiting teaching", "Doe, Dan"}) {
    EXPECT_EQ(without.find(gone), std::string::npos) << gone;
  }
  const std::string none = Routes({}, false);
  EXPECT_NE(none.find("<p class=\"note\">No teachers file was read.</p>"), std::string::npos);
  EXPECT_EQ(none.find("<section"), std::string::npos);
}

// A stake of three units: a pair that visits households of two units has a block in each with that unit's
// households, a unit whose every household is withheld is nowhere, and a pair that may run over a page names
// itself in its running row.
TEST_F(PrintedListsTest, TeachingRoutesGoUnitByUnit) {
  Add({.household = "1", .name = "Abel, Ann", .unit = "1"});
  Add({.household = "2", .name = "Baker, Bo", .phone = "+1 (555) 0155 x1234", .unit = "2"});
  Add({.household = "3", .name = "Cole, Cy", .unit = "3"});
  Add({.household = "4", .name = "Dunn, Di", .unit = "1"});
  for (const std::string household : {"1", "2", "3", "4"}) {
    assignments.push_back(test::TeachersLine('H', "Ray, Ron", "Roe, Rita", household, "01"));
  }
  assignments.push_back(test::TeachersLine('H', "Ames, Al", "", "2", "01"));
  // Thirteen households in one pair's route: it may be taller than a page.
  for (int h = 10; h <= 22; ++h) {
    Add({.household = std::to_string(h),
         .name = "Tall" + std::string(1, static_cast<char>('a' + h - 10)) + ", Ty",
         .unit = "2"});
    assignments.push_back(test::TeachersLine('H', "Tall, Tom", "", std::to_string(h), "01"));
  }
  WithheldHouseholds withheld;
  withheld.AddHouseholdNumber(3);
  const std::string page = Routes(withheld);
  const std::string none =
      "<div class=\"keep\">\n<h3 class=\"kind\">Households without home teachers</h3>\n"
      "<p class=\"note\">None: every household has home teachers.</p>\n</div>\n</section>\n";
  const std::string unit1 =
      "<section style=\"page: s0\">\n<h2><bdi>1</bdi></h2>\n<div class=\"keep\">\n"
      "<h3 class=\"kind\">Home teaching</h3>\n<h3><bdi>Ray, Ron</bdi> &amp; <bdi>Roe, Rita</bdi></h3>\n";
  const std::string unit2 =
      "<section style=\"page: s1\">\n<h2><bdi>2</bdi></h2>\n<div class=\"keep\">\n"
      "<h3 class=\"kind\">Home teaching</h3>\n<h3><bdi>Ames, Al</bdi></h3>\n";
  // A long route keeps its first three rows with its heading; the rest name the pair at each page's top.
  const std::string continued =
      "</tr>\n</tbody>\n</table>\n</div>\n<table class=\"route "
      "continued\">\n<colgroup><col><col><col><col></colgroup>\n"
      "<thead><tr class=\"running\"><th colspan=\"4\"><bdi>2</bdi>: <bdi>Tall, Tom</bdi></th></tr></thead>\n<tbody>\n"
      "<tr><td><bdi>Talld, Ty</bdi></td>";
  EXPECT_TRUE(InOrder(
      page,
      {"<ul class=\"title-lines\">\n<li><bdi>1</bdi></li>\n<li><bdi>2</bdi></li>\n</ul>", unit1,
       "<th colspan=\"4\"><bdi>1</bdi></th>", "<tbody>\n<tr><td><bdi>Abel, Ann</bdi></td>",
       "</tr>\n<tr><td><bdi>Dunn, Di</bdi></td>", "</tr>\n</tbody>\n</table>\n</div>\n" + none, unit2,
       "<th colspan=\"4\"><bdi>2</bdi></th>", "<h3><bdi>Ray, Ron</bdi> &amp; <bdi>Roe, Rita</bdi></h3>",
       "<tbody>\n<tr><td><bdi>Baker, Bo</bdi></td><td></td><td class=\"nowrap\"><bdi>+1 (555) 0155 x1234</bdi></td>",
       "<td><bdi>Bo</bdi></td></tr>\n</tbody>", "<h3><bdi>Tall, Tom</bdi></h3>\n",
       "<th colspan=\"4\"><bdi>2</bdi></th>", "<td><bdi>Tallc, Ty</bdi></td>", continued,
       "<td><bdi>Tallm, Ty</bdi></td>", "</table>\n" + none}));
  // Each pair's heading once in each unit it visits; the other running rows name the unit alone.
  EXPECT_EQ(page.find("<h3><bdi>Ray, Ron</bdi>", page.find("<h3><bdi>Ray, Ron</bdi>") + 1),
            page.rfind("<h3><bdi>Ray, Ron</bdi>"));
  EXPECT_EQ(page.find("<bdi>1</bdi>: "), std::string::npos);
  for (const char* gone : {"Cole", "<bdi>3</bdi>", "page: s2"}) EXPECT_EQ(page.find(gone), std::string::npos) << gone;
}

// A unit's long list of households without home teachers keeps its first rows with its heading, as a route does.
TEST_F(PrintedListsTest, ALongListOfHouseholdsWithoutTeachersKeepsItsFirstRowsWithItsHeading) {
  for (int h = 10; h <= 22; ++h) {
    Add({.household = std::to_string(h),
         .name = "Moss" + std::string(1, static_cast<char>('a' + h - 10)) + ", Mo",
         .unit = "1"});
  }
  const std::string page = Routes();
  const std::string continued =
      "</tr>\n</tbody>\n</table>\n</div>\n<table class=\"households "
      "continued\">\n<colgroup><col><col><col></colgroup>\n"
      "<thead><tr class=\"running\"><th colspan=\"3\"><bdi>1</bdi>: Households without home "
      "teachers</th></tr></thead>\n"
      "<tbody>\n<tr><td><bdi>Mossd, Mo</bdi>";
  EXPECT_TRUE(InOrder(page, {"<h3 class=\"kind\">Households without home teachers</h3>", "<td><bdi>Mossc, Mo</bdi>",
                             continued, "<td><bdi>Mossm, Mo</bdi>", "</tr>\n</tbody>\n</table>\n</section>\n"}));
  members.pop_back();
  EXPECT_EQ(Routes().find("continued"), std::string::npos);
}

// A teacher whose name, folded as the sort folds it, is that of a member of a withheld household is shown and
// sorted as "(withheld)", in the pairs' headings and among the assignments not matched; another name is not.
TEST_F(PrintedListsTest, TeachersWhoAreWithheldAreNotNamed) {
  Add({.household = "1", .name = "Zell, Zoe", .unit = "1"});
  Add({.household = "1", .position = "03", .name = "Zell, Kit", .unit = "1"});
  Add({.household = "2", .name = "Abel, Ann", .unit = "1"});
  Add({.household = "3", .name = "Moss, Mo", .unit = "1"});
  assignments = {
      test::TeachersLine('H', "Bell, Bo", "ZELL, zoe", "3", "01"),
      test::TeachersLine('H', "Zell, Kit", "Ray, Ron", "2", "01"), test::TeachersLine('H', "Zell, Zoey", "", "3", "01"),
      test::TeachersLine('H', "Zell, Zoe", "Ray, Ron", "2", "01"), test::TeachersLine('V', "Zell, Zoe", "", "9", "01")};
  WithheldHouseholds withheld;
  withheld.AddHouseholdNumber(1);
  const std::string page = Routes(withheld);
  EXPECT_TRUE(InOrder(
      page, {"<h3><bdi>(withheld)</bdi> &amp; <bdi>Ray, Ron</bdi></h3>",
             "<td><bdi>Abel, Ann</bdi></td><td></td><td class=\"nowrap\"></td><td><bdi>Ann</bdi>, <bdi>Ann</bdi></td>",
             "<h3><bdi>Bell, Bo</bdi> &amp; <bdi>(withheld)</bdi></h3>", "<td><bdi>Moss, Mo</bdi></td>",
             "<h3><bdi>Zell, Zoey</bdi></h3>",
             "<tr><td><bdi>V</bdi></td><td><bdi>(withheld)</bdi></td><td>9</td><td>1</td></tr>"}));
  // One block for both withheld teachers' pairs with Ron, and no other Zell than Zoey.
  EXPECT_EQ(page.find("<h3><bdi>(withheld)</bdi> &amp; <bdi>Ray, Ron</bdi></h3>"),
            page.rfind("<h3><bdi>(withheld)</bdi> &amp; <bdi>Ray, Ron</bdi></h3>"));
  EXPECT_EQ(page.find("Zell"), page.find("Zell, Zoey"));
  EXPECT_EQ(page.find("Zell"), page.rfind("Zell"));
}

// Kinds other than H and V follow them in the order of their bytes, each in one section however the lines mix.
TEST_F(PrintedListsTest, OtherTeachingKindsFollowByTheirByteEachOnce) {
  Add({.household = "1", .name = "Zell, Zoe", .unit = "1"});
  for (const char kind : {'H', '\xFE', 'V', '\x80', 'X', 'H', '\xFE', 'V', '\x80'}) {
    assignments.push_back(test::TeachersLine(kind, "Bell, Bo", "", "1", "01"));
  }
  const std::string page = Routes();
  const std::vector<std::string> sections{
      "<h3 class=\"kind\">Home teaching</h3>", "<h3 class=\"kind\">Visiting teaching</h3>",
      "<h3 class=\"kind\">Teaching of kind X</h3>", "<h3 class=\"kind\">Teaching of kind \u20ac</h3>",
      "<h3 class=\"kind\">Teaching of kind \u00fe</h3>"};
  EXPECT_TRUE(InOrder(page, sections));
  for (const std::string& section : sections) {
    SCOPED_TRACE(section);
    EXPECT_EQ(page.find(section), page.rfind(section));
  }
}

}  // namespace
}  // namespace rollcard
