/*
 * Checks the member directory from its smallest piece to the finished page: escaped text, one
 * household's block, the order of units and households, the list of withheld households, and the
 * whole document with its console lines. Most tests fill a Stake, through the fixtures or a
 * StakeBuilder, and compare the markup or the order that comes out with literal text or numbers.
 * The withheld list is followed from a decoded line, through lookups and a real file, to a page
 * that leaves a household out. Where order matters, the stake is sorted after Finish() and before
 * anything is read from it.
 */
#include "report/member_directory.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "input/withheld_file.h"
#include "report/html_page.h"
#include "report/unit_sections.h"
#include "report_fixtures.h"
#include "test_util.h"

namespace rollcard {
namespace {

using namespace std::string_literals;
using test::MakeMember;

// Renders the first household of a stake that holds just this one. The result goes through
// test::Lines, so expected text is written with a bare \n. With includeSensitive false the birth
// dates show day and month only.
std::string Block(const test::TestHousehold& household, bool includeSensitive = false) {
  const Stake stake = test::StakeOf(household);
  std::string out;
  WriteDirectoryBlock(stake, stake.households()[0], includeSensitive, out);
  return test::Lines(out);
}

TEST(MemberDirectoryTest, TextIsConvertedAndEscapedForHtml) {
  // A value is taken as UTF-8 if it is valid as such, otherwise as Windows-1252: the lone \xE9 in
  // "Jos\xE9" begins a sequence that never continues, so it is read as é. Line feeds go with the
  // other control bytes, so a field cannot break a line of markup. The NUL case needs the s
  // suffix, since a plain literal would end at "nul" when made into a string.
  struct Case {
    std::string value, expected;
  } cases[] = {
      {"Plain, text", "Plain, text"},
      {"<b>&\"'", "&lt;b&gt;&amp;&quot;&#39;"},
      {"Jos\xC3\xA9", "Jos\xC3\xA9"},              // valid UTF-8 stays as it is
      {"Jos\xE9", "Jos\xC3\xA9"},                  // else Windows-1252: é
      {"\x93Q\x94", "\xE2\x80\x9CQ\xE2\x80\x9D"},  // “Q”
      {"tab\there\x01\x7F\nend", "tab\thereend"},  // control bytes but TAB dropped
      {"nul\0byte"s, "nulbyte"},
  };
  for (const Case& c : cases) {
    // AppendHtml adds to what is already there, so each case starts with an empty string.
    std::string out;
    AppendHtml(out, c.value);
    EXPECT_EQ(out, c.expected) << c.value;
  }
}

TEST(MemberDirectoryTest, BlockOfTheSampleHousehold) {
  test::TestHousehold household = test::SampleHousehold();
  // With a city set, the zip shares its paragraph in a span of its own, which keeps it from
  // breaking across lines. Beth's surname is shown in brackets because it differs from the
  // household's; Adam and Carl share "Sample" and show given names only.
  household.city = "Lakeview, ST";
  EXPECT_EQ(Block(household),
            "<div class=\"household\">\n"
            "<h3><bdi>Sample, Adam &amp; Beth</bdi></h3>\n"
            "<p><bdi>12 Elm Street</bdi></p>\n"
            "<p><bdi>Lakeview, ST <span class=\"nowrap\">12345</span></bdi></p>\n"
            "<p><span class=\"nowrap\"><bdi>555-0100</bdi></span></p>\n"
            "<ul>\n"
            "<li><span><bdi>Adam</bdi></span> <span class=\"nowrap\">5 Mar</span></li>\n"
            "<li><span><bdi>Beth (Other)</bdi></span> <span class=\"nowrap\">21 Nov</span></li>\n"
            "<li><span><bdi>Carl</bdi></span> <span class=\"nowrap\">9 Jul</span></li>\n"
            "</ul>\n"
            "</div>\n");
  // With /! every member's whole birth date, heads and adults too.
  const std::string sensitive = Block(household, true);
  for (const char* date : {"5 Mar 1961", "21 Nov 1963", "9 Jul 1990"}) {
    EXPECT_NE(sensitive.find(date), std::string::npos) << date;
  }
}

TEST(MemberDirectoryTest, ContactLinesOnlyWhenNotEmpty) {
  // The address, the city with its zip, and the phone each make one paragraph or none. A zip
  // without a city has no blank before it, and a city without a zip leaves no empty span behind.
  struct Case {
    std::string address, city, zip, phone, expected;
  } cases[] = {
      {"", "", "", "", ""},
      {"1 Way", "", "", "", "<p><bdi>1 Way</bdi></p>\n"},
      {"", "Town", "", "", "<p><bdi>Town</bdi></p>\n"},
      {"", "", "99001", "", "<p><bdi><span class=\"nowrap\">99001</span></bdi></p>\n"},
      {"", "Town, ST", "99001", "555-0101",
       "<p><bdi>Town, ST <span class=\"nowrap\">99001</span></bdi></p>\n"
       "<p><span class=\"nowrap\"><bdi>555-0101</bdi></span></p>\n"},
  };
  for (const Case& c : cases) {
    test::TestHousehold household;
    household.surname = "Lone";
    household.address = c.address;
    household.city = c.city;
    household.zip = c.zip;
    household.phone = c.phone;
    household.heads.push_back(MakeMember(1, "Ann", "Lone", "F", {}));
    // The expected lines sit between a fixed heading and a fixed list, so an empty paragraph left
    // in either gap would fail the comparison. Ann has no birth date, hence no second span.
    EXPECT_EQ(Block(household), "<div class=\"household\">\n<h3><bdi>Lone, Ann</bdi></h3>\n" + c.expected +
                                    "<ul>\n<li><span><bdi>Ann</bdi></span></li>\n</ul>\n</div>\n");
  }
}

// A right-to-left name is an element of its own, isolated from its neighbours, and an override in a name is
// dropped, so that no field can reorder the next.
TEST(MemberDirectoryTest, NamesAndAddressesAreIsolated) {
  test::TestHousehold household;
  household.surname = "\xD7\x9B\xD7\x94\xD7\x9F";  // a surname in Hebrew letters
  // The override U+202E is a literal of its own because a hex escape takes in every hex digit that
  // follows: joined up, "\xAE12" would be read as one escape.
  household.address =
      "\xE2\x80\xAE"
      "12 Elm Street";
  // U+2066 opens an isolate that nothing closes, so it is dropped like the override.
  household.phone = "555-0100\xE2\x81\xA6";
  // The given name carries both kinds: the override U+202E inside it goes, while the right-to-left
  // mark U+200F at its end stays, as it does not reorder the text around it.
  household.heads.push_back(MakeMember(1, "A\xE2\x80\xAEnn\xE2\x80\x8F", household.surname, "F", {}));
  EXPECT_EQ(Block(household),
            "<div class=\"household\">\n"
            "<h3><bdi>\xD7\x9B\xD7\x94\xD7\x9F, Ann\xE2\x80\x8F</bdi></h3>\n"
            "<p><bdi>12 Elm Street</bdi></p>\n"
            "<p><span class=\"nowrap\"><bdi>555-0100</bdi></span></p>\n"
            "<ul>\n<li><span><bdi>Ann\xE2\x80\x8F</bdi></span></li>\n</ul>\n</div>\n");
}

// With no member at position 1 a household has no surname of its own: it is headed, and placed, by its first
// head's, and its members are compared with that one.
TEST(MemberDirectoryTest, HouseholdWithoutSurnameIsHeadedByItsFirstHead) {
  // Ruth at position 2 is the only head, so "Dunmore" stands in for the missing surname. Walter
  // matches it and shows no brackets, while Kit, a Reyes, does.
  test::TestHousehold household;
  household.heads.push_back(MakeMember(2, "Ruth", "Dunmore", "F", {1952, 7, 12, 74}));
  household.others.push_back(MakeMember(3, "Walter", "Dunmore", "M", {1950, 5, 3, 76}));
  household.others.push_back(MakeMember(3, "Kit", "Reyes", "M", {}));
  EXPECT_EQ(Block(household),
            "<div class=\"household\">\n<h3><bdi>Dunmore, Ruth</bdi></h3>\n<ul>\n"
            "<li><span><bdi>Ruth</bdi></span> <span class=\"nowrap\">12 Jul</span></li>\n"
            "<li><span><bdi>Walter</bdi></span> <span class=\"nowrap\">3 May</span></li>\n"
            "<li><span><bdi>Kit (Reyes)</bdi></span></li>\n</ul>\n</div>\n");
  // When the first head has no surname either, the heading is the given name alone, without a
  // comma before or after it.
  household.heads[0] = MakeMember(2, "Sol", "", "M", {});
  EXPECT_NE(Block(household).find("<h3><bdi>Sol</bdi></h3>"), std::string::npos);
}

// A head whose given name is blank leaves no dangling "&" or comma in the heading; with no name at all the
// household shows its numbers.
TEST(MemberDirectoryTest, HeadingLeavesOutBlankGivenNames) {
  // Each expected heading runs from its opening to its closing tag, so a stray "&" or comma inside
  // would not match. In the last case the household has no numbers set, which gives "Household
  // 0-0".
  struct Case {
    std::string surname, first, second, expected;
  } cases[] = {
      {"Doe", "John", "", "<h3><bdi>Doe, John</bdi></h3>"},
      {"Doe", "", "Jane", "<h3><bdi>Doe, Jane</bdi></h3>"},
      {"Doe", "", "", "<h3><bdi>Doe</bdi></h3>"},
      {"", "", "", "<h3><bdi>Household 0-0</bdi></h3>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    test::TestHousehold household;
    household.surname = c.surname;
    household.heads.push_back(MakeMember(1, c.first, c.surname, "M", {}));
    household.heads.push_back(MakeMember(2, c.second, c.surname, "F", {}));
    EXPECT_NE(Block(household).find(c.expected), std::string::npos) << Block(household);
  }
}

TEST(MemberDirectoryTest, UnitsByNameAndHouseholdsInTheContactListsOrder) {
  StakeBuilder builder;
  // Adds one member, first creating the household if this number and unit have not been seen
  // together. Note that FindHousehold takes the number before the unit, the reverse of this
  // helper's own order.
  auto add = [&](std::int32_t unit, std::string_view unitName, std::int32_t number, int position,
                 std::string_view surname, std::string_view given) {
    std::optional<std::size_t> found = builder.FindHousehold(number, unit);
    if (!found) {
      Household household;
      household.householdNumber = number;
      household.unitNumber = unit;
      household.unitName = unitName;
      found = builder.AddHousehold(household);
    }
    Member member;
    member.position = static_cast<std::int16_t>(position);
    member.SetGivenName(given);
    member.SetSurname(surname);
    // Only a member at position 1 gives the household its surname. Household 3 has Ruth at
    // position 2 and so stays without one, which is the case the sort has to handle.
    if (position == 1) builder.HouseholdAt(*found).surname = surname;
    builder.AddMember(*found, member);
  };
  add(7, "stonefield Branch", 1, 1, "Zeller", "Zed");
  add(5, "Millbrook Ward", 2, 1, "Oakley", "Bo");
  add(5, "Millbrook Ward", 3, 2, "Dunmore", "Ruth");  // no position 1: placed by Dunmore
  add(5, "Millbrook Ward", 4, 1, "Abbott", "Al");
  add(5, "Millbrook Ward", 5, 3, "Nohead", "Kid");   // no head: in no section
  add(9, "", 6, 1, "Yu", "Yan");                     // a unit whose name is empty shows its number
  add(5, "Millbrook Ward", 7, 1, "dunmore", "Dot");  // the same surname folded: after Ruth, by creation
  Stake stake = builder.Finish();
  // A section holds indexes into stake.households(), so the sort must come before UnitSections:
  // moving households afterwards would leave the indexes pointing at others.
  stake.SortHouseholds();
  const std::vector<UnitSection> sections = UnitSections(stake);
  ASSERT_EQ(sections.size(), 3u);
  EXPECT_EQ(sections[0].name, "9");
  EXPECT_EQ(sections[1].name, "Millbrook Ward");
  EXPECT_EQ(sections[2].name, "stonefield Branch");
  std::vector<std::int32_t> numbers;
  for (std::uint32_t index : sections[1].households) numbers.push_back(stake.households()[index].householdNumber);
  // Abbott, Dunmore, dunmore, Oakley. Comparing raw bytes would put the lowercase "dunmore" after
  // "Oakley" and give 4, 3, 2, 7. Household 5 is missing because its one member, at position 3, is
  // no head.
  EXPECT_EQ(numbers, (std::vector<std::int32_t>{4, 3, 7, 2}));
}

TEST(MemberDirectoryTest, WithheldLinesTakeTwoFormsAndComments) {
  using Kind = WithheldLine::Kind;
  // A single number names a household and leaves the unit 0; two numbers are the unit and then the
  // household. Leading zeros do not make a number octal: "00123" is 123. A sign needs digits after
  // it, so "-1" is read and "+" is not. The NUL case is written as two literals because "\034"
  // would be one octal escape, and its s suffix keeps the bytes after the NUL, so that the decoder
  // itself has to stop there.
  struct Case {
    std::string line;
    Kind kind;
    std::int32_t unit, household;
  } cases[] = {
      {"12345", Kind::HouseholdNumber, 0, 12345},
      {"  00123  ", Kind::HouseholdNumber, 0, 123},
      {"1234\t00123", Kind::UnitAndHousehold, 1234, 123},
      {"1234   123", Kind::UnitAndHousehold, 1234, 123},  // blanks for the TAB, as Notepad users type
      {"-1\t5", Kind::UnitAndHousehold, -1, 5},
      {"123 # the Miller family", Kind::HouseholdNumber, 0, 123},
      {"1234\t123\t# moved", Kind::UnitAndHousehold, 1234, 123},
      {"", Kind::Comment, 0, 0},
      {"   \t ", Kind::Comment, 0, 0},
      {"# the Miller family", Kind::Comment, 0, 0},
      {"  #123", Kind::Comment, 0, 0},
      {"123#4", Kind::NotANumber, 0, 0},  // a comment needs a blank before it
      {"Miller", Kind::NotANumber, 0, 0},
      {"12x", Kind::NotANumber, 0, 0},
      {"+", Kind::NotANumber, 0, 0},
      {"1 2 3", Kind::NotANumber, 0, 0},
      {"12\0"
       "34"s,
       Kind::HouseholdNumber, 0, 12},  // text ends at a NUL
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const WithheldLine decoded = DecodeWithheldLine(c.line);
    EXPECT_EQ(decoded.kind, c.kind);
    // Comments and bad lines must leave both numbers at 0, so these are checked for every kind.
    EXPECT_EQ(decoded.unitNumber, c.unit);
    EXPECT_EQ(decoded.householdNumber, c.household);
  }
}

TEST(MemberDirectoryTest, WithheldHouseholdsByNumberOrByUnitAndNumber) {
  WithheldHouseholds withheld;
  withheld.AddHouseholdNumber(10);
  withheld.AddHousehold(7, 20);
  withheld.AddHousehold(7, 30);     // no such household
  withheld.AddHouseholdNumber(40);  // nor this one
  withheld.AddHouseholdNumber(40);  // and a line given twice counts twice
  StakeBuilder builder;
  // Number 10 was given without a unit and so withholds households in both 7 and 8, while 20 was
  // given for unit 7 and leaves the one in unit 8 alone. Household 31 is a near miss for the entry
  // 30.
  for (auto [unit, number] : {std::pair{7, 10}, {8, 10}, {7, 20}, {8, 20}, {7, 30 + 1}}) {
    Household household;
    household.unitNumber = unit;
    household.householdNumber = number;
    builder.AddHousehold(household);
  }
  const Stake stake = builder.Finish();
  std::vector<bool> left;
  for (const Household& household : stake.households()) left.push_back(withheld.Withholds(household));
  // The stake is not sorted here, so the answers follow the order in which the households were
  // added.
  EXPECT_EQ(left, (std::vector<bool>{true, true, true, false, false}));
  // The three are 7 with 30, and 40 twice.
  EXPECT_EQ(withheld.EntriesNotFound(stake), 3u);
  EXPECT_FALSE(WithheldHouseholds().Withholds(stake.households()[0]));
}

TEST(MemberDirectoryTest, WithheldFileIsReadAsTextAndItsBadLinesAreTold) {
  test::TempDir dir;
  // ReadWithheld is given no path, so the test works from inside the temporary directory, where
  // the file is written.
  test::ScopedCwd cwd(dir.path());
  test::StringConsole console;
  ReadWithheld(SystemFiles(), SystemFolders(), console);  // no file: nothing withheld, nothing said
  EXPECT_EQ(console.text(), "");
  // A byte order mark before the first number, and a comment longer than a line is read whose tail names 9.
  const std::string longComment = "# at their request" + std::string(1100, ' ') + "9";
  // The second line is over 1100 characters long. If it were split at some buffer's length, its
  // tail would be read as a line of its own and withhold household 9, and the lines after it would
  // be numbered too high.
  dir.Write("WITHHELD.TXT",
            std::string("\xEF\xBB\xBF") + "5\r\n" + longComment + "\r\nMiller\r\n7\t\r6\r\n" + "\x1A" + "9\r\n");
  const WithheldHouseholds withheld = ReadWithheld(SystemFiles(), SystemFolders(), console);
  EXPECT_EQ(console.text(), "  Ignored line 3 of WITHHELD.TXT: [Miller]\n");
  StakeBuilder builder;
  for (std::int32_t number : {5, 6, 9}) {
    Household household;
    // All three are in unit 7, so that the line with 7 and 6 can match; the line with 5 alone
    // would match in any unit.
    household.unitNumber = 7;
    household.householdNumber = number;
    builder.AddHousehold(household);
  }
  const Stake stake = builder.Finish();
  // The CR inside "7\t\r6" is dropped, and Ctrl-Z ends the file before 9.
  EXPECT_TRUE(withheld.Withholds(stake.households()[0]));
  // Had the CR ended the line, 7 and 6 would have been two household numbers. Household 6 would
  // still be withheld, so this check shows only that the 6 was reached.
  EXPECT_TRUE(withheld.Withholds(stake.households()[1]));
  // Nine appears twice in the file, at the tail of the long comment and after Ctrl-Z, and neither
  // may count.
  EXPECT_FALSE(withheld.Withholds(stake.households()[2]));
}

TEST(MemberDirectoryTest, DocumentOfATwoHouseholdStake) {
  test::TestHousehold first = test::SmithHousehold();
  // The angle brackets make the unit's name need escaping in both places it is printed: as &lt; in
  // the HTML and as a CSS escape in the style element.
  first.unitName = "Hillside <Ward>";
  first.unitNumber = 3;
  first.householdNumber = 1;
  StakeBuilder builder;
  // AddHousehold is followed by the members one by one, heads before others, each tied to the
  // household by the index it returned.
  auto add = [&](const test::TestHousehold& household) {
    const std::size_t index = builder.AddHousehold(household);
    for (const auto* list : {&household.heads, &household.others}) {
      for (const test::TestMember& each : *list) builder.AddMember(index, each.member);
    }
  };
  add(first);
  test::TestHousehold second;
  second.surname = "Abbott";
  second.unitName = "Hillside <Ward>";
  second.unitNumber = 3;
  second.householdNumber = 2;
  second.heads.push_back(MakeMember(1, "Al", "Abbott", "M", {1980, 1, 31, 46}));
  add(second);
  // A copy of the Abbott household in the same unit, so only its number, surname and head set it
  // apart. It would appear in the same section if it were not withheld.
  test::TestHousehold withheldOne = second;
  withheldOne.surname = "Hidden";
  withheldOne.householdNumber = 3;
  withheldOne.heads[0] = MakeMember(1, "Hal", "Hidden", "M", {});
  add(withheldOne);
  Stake stake = builder.Finish();
  // Smith was added first, but the page lists Abbott first.
  stake.SortHouseholds();
  WithheldHouseholds withheld;
  withheld.AddHousehold(3, 3);
  // No household has number 99, so this entry gives the "not found" line on the console.
  withheld.AddHouseholdNumber(99);

  test::TempDir dir;
  test::StringConsole console;
  // The date is passed in rather than read from the clock, so "Printed 24 December 2026" holds on
  // any day. The false leaves birth dates at day and month, such as "31 Jan".
  WriteMemberDirectory(stake, withheld, SystemFiles(), dir.File("ROLLCRDD.HTM"), false, Date{2026, 12, 24}, console);
  // The spinner's 3 is the number of households in the stake, with the withheld one among them,
  // although two are printed.
  EXPECT_EQ(console.text(), "Writing member directory (HTML) report to: [" + dir.File("ROLLCRDD.HTM") + "]..." +
                                test::Spinner(0, 3) +
                                "done.\n  1 households withheld\n"
                                "  1 withheld households not found\n");
  const std::string style = test::Lines(dir.Read("ROLLCRDD.HTM"));
  // The body is compared whole, so anything extra in it fails. Without a <body> tag, find gives
  // npos and substr throws, which fails the test as well.
  EXPECT_EQ(style.substr(style.find("<body>")),
            "<body>\n"
            "<header>\n"
            "<h1>Member directory</h1>\n"
            "<ul class=\"title-lines\">\n"
            "<li><bdi>Hillside &lt;Ward&gt;</bdi></li>\n"
            "</ul>\n"
            "<p class=\"printed\">Printed 24 December 2026</p>\n"
            "</header>\n"
            "<section style=\"page: s0\">\n"
            "<h2><bdi>Hillside &lt;Ward&gt;</bdi></h2>\n"
            "<table class=\"directory\">\n"
            "<thead><tr class=\"running\"><th colspan=\"1\"><bdi>Hillside &lt;Ward&gt;</bdi></th></tr></thead>\n"
            "<tbody><tr><td>\n"
            "<div class=\"households\">\n"
            "<div class=\"household\">\n"
            "<h3><bdi>Abbott, Al</bdi></h3>\n"
            "<ul>\n"
            "<li><span><bdi>Al</bdi></span> <span class=\"nowrap\">31 Jan</span></li>\n"
            "</ul>\n"
            "</div>\n"
            "<div class=\"household\">\n"
            "<h3><bdi>Smith, John &amp; Jane</bdi></h3>\n"
            "<p><bdi>12 Elm St</bdi></p>\n"
            "<p><span class=\"nowrap\"><bdi>555-0100</bdi></span></p>\n"
            "<ul>\n"
            "<li><span><bdi>John</bdi></span> <span class=\"nowrap\">5 Mar</span></li>\n"
            "<li><span><bdi>Jane (Doe)</bdi></span> <span class=\"nowrap\">17 Jul</span></li>\n"
            "<li><span><bdi>Billy</bdi></span> <span class=\"nowrap\">2 Feb</span></li>\n"
            "</ul>\n"
            "</div>\n"
            "</div>\n"
            "</td></tr>\n"
            "</tbody>\n"
            "</table>\n"
            "</section>\n"
            "</body>\n"
            "</html>\n");
  // The head: its margin boxes, and the section's name as a CSS string that cannot end the style element.
  EXPECT_TRUE(style.starts_with("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"));
  EXPECT_NE(style.find("  @top-left { content: \"Member directory\"; }\n"), std::string::npos);
  EXPECT_NE(style.find("  @bottom-center { content: \"Page \" counter(page) \" of \" counter(pages); }\n"),
            std::string::npos);
  EXPECT_NE(style.find("  @bottom-right { content: \"Printed 24 December 2026\"; }\n"), std::string::npos);
  // The rule's name s0 is the one the section asks for with "page: s0", which puts the unit's name
  // at the top of its own pages. "<" becomes \3c and ">" becomes \3e, each followed by a blank
  // that ends the escape and is not shown.
  EXPECT_NE(style.find("@page s0 { @top-left { content: \"Hillside \\3c Ward\\3e \"; } }\n"), std::string::npos);
  EXPECT_EQ(style.find("<script"), std::string::npos);
  // Searches the head as well as the body, so the withheld surname must not turn up in the style
  // rules either.
  EXPECT_EQ(style.find("Hidden"), std::string::npos);
}

}  // namespace
}  // namespace rollcard
