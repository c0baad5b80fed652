// The change report's page and console: the exact document of a pair of small exports, birth dates with and
// without /!, the parts left out when the callings or teachers were not compared, the page without an earlier
// export, and the withheld households' lines; the summary of two units against the console, and the members of a
// household that moved in.
#include "report/change_report.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export_files.h"
#include "report_fixtures.h"

namespace rollcard {
namespace {

using test::ExportFiles;
using test::Find;
using test::Person;

// What one run leaves behind, cut down to what the tests compare. The page's head and the
// spinner's steps are dropped, so a test that needs them has to read the page and the console
// itself, as WithoutAnEarlierExport does for the spinner.
struct Written {
  std::string body;     // the document from <body> on, CR LF read as LF
  std::string console;  // what was said after the spinner's last step
};

// Loads both exports, writes the report into a folder of its own and reads it back. The defaults
// give the plain report: no /!, callings and teachers both compared, nobody withheld. The
// temporary folder is declared before the change of working directory, so on return the latter is
// undone first.
Written Write(const ExportFiles& before, const ExportFiles& after, bool includeSensitive = false,
              CompareOptions compared = {true, true}, const WithheldHouseholds& withheld = {}) {
  const LoadedExport earlier = test::Load(before);
  const LoadedExport current = test::Load(after);
  test::TempDir dir;
  test::ScopedCwd cwd(dir.path());
  test::StringConsole console;
  // The dates are fixed, so the expected pages can spell them out: the 2 after the earlier date
  // becomes "(export 2 of that day)" in the title lines, and the export of 20 December has no such
  // number.
  ChangeReportInput input{EarlierExport{earlier.stake, {2026, 11, 29}, 2}, current.stake, {2026, 12, 20}, compared, {}};
  WriteChangeReport(input, withheld, SystemFiles(), "ROLLCRDM.HTM", includeSensitive, test::kRunDate, console);
  const std::string page = test::Lines(dir.Read("ROLLCRDM.HTM"));
  const std::string said = console.text();
  // The spinner backs over itself with '\b', so what follows the last one is the final text,
  // starting at "done.". Without a '\b' in it, rfind gives npos, npos + 1 wraps to 0 and the whole
  // text is kept. A page without <body> makes substr throw, which fails the test.
  return {page.substr(page.find("<body>")), said.substr(said.rfind('\b') + 1)};
}

// A month in the three households: the Dunns come, the Coles go, Dot is born and Ed has left home; the Abbotts
// have a new phone, Cy's birthday was a day out and Bea's birth year was wrong; the presidency goes to Fay
// before she moves, so to Di; and Al has a new home teacher.
ExportFiles NextMonth() {
  ExportFiles f = test::Base();
  test::Drop(f, "Cole, Fay");
  test::Drop(f, "Baker, Ed");
  // The "&" and the angle brackets in the surname are there for the escaping: the page must show
  // "Dunn &amp; &lt;Sons&gt;, Gil".
  f.members.push_back(Person("00004", "01", "Dunn & <Sons>, Gil", "401", "19910101"));
  f.members.push_back(Person("00001", "04", "Abbott, Dot", "104", "20261201"));
  Find(f, "Abbott, Al").phone = "555-0199";
  Find(f, "Abbott, Cy").birthDate = "20100506";
  Find(f, "Abbott, Bea").birthDate = "19830214";
  // 201 is Di's individual number. The calling itself stays the same and only its holder differs
  // from the base export, so the report tells one calling begun, "Abbott, Al" to "Baker, Di", and
  // none ended.
  f.callings[0] = test::CallingLine("201", "EQ", "Elders Quorum President", "2612");
  // Teachers are given by name, not by number. "Dunn, Gil" is not the name of any member here,
  // since the new member is "Dunn & <Sons>, Gil", and the page still prints the name as this line
  // has it.
  f.teachers[0] = test::TeachersLine('H', "Baker, Di", "Dunn, Gil", "00001", "01");
  return f;
}

// The part's frame: a table of one cell, kept whole when it fits a page, whose head row names the unit and the
// part on every page that a longer one runs onto.
std::string Part(std::string_view part, std::string_view body, bool first = false) {
  // The running head is in each part, but the unit's own <h2> stands only in the first part of the
  // unit, so exactly one call for a page passes first = true. The part's name goes in unescaped,
  // which is fine for the fixed headings used here. The unit is always 1000, the one that the base
  // export's households belong to.
  return "<table class=\"part keep\">\n<thead><tr class=\"running\"><th colspan=\"1\"><bdi>1000</bdi>: " +
         std::string(part) + "</th></tr></thead>\n<tbody><tr><td>\n" + (first ? "<h2><bdi>1000</bdi></h2>\n" : "") +
         "<h3>" + std::string(part) + "</h3>\n" + std::string(body) + "</td></tr>\n</tbody>\n</table>\n";
}

// The widest check of the page: the whole body is compared, so a change to any tag, class or line
// break in the report shows up here first.
TEST(ChangeReportTest, DocumentOfAMonth) {
  const Written written = Write(test::Base(), NextMonth());
  // The address lines that the Dunns and the Coles share. Only households that moved in or out are
  // listed with address and phone; the other parts give the household's name alone.
  const std::string city =
      "<p><bdi>2 Oak Lane</bdi></p>\n<p><bdi>Millbrook, ST <span class=\"nowrap\">99001</span></bdi></p>\n";
  // The summary has no column for callings ended, as there are none, though the console does tell
  // that zero. Changed is 3: Al's phone, Bea's birth year and Cy's birthday. Teaching is 2, as a
  // changed pair is one line added and one removed. The bytes E2 86 92 are the arrow in UTF-8; the
  // space after them matters, because a hex escape takes in every hex digit that follows it.
  EXPECT_EQ(
      written.body,
      "<body>\n<header>\n<h1>Membership changes</h1>\n<ul class=\"title-lines\">\n"
      "<li><bdi>Earlier export: 29 November 2026 (export 2 of that day)</bdi></li>\n"
      "<li><bdi>This export: 20 December 2026</bdi></li>\n</ul>\n<p class=\"printed\">Printed 22 December 2026</p>\n"
      "</header>\n<table class=\"summary\">\n"
      "<thead><tr><th>Unit</th><th>Moved in</th><th>Moved out</th><th>New members</th>"
      "<th>Members no longer listed</th><th>Changed</th><th>Callings begun</th>"
      "<th>Teaching assignments changed</th></tr></thead>\n<tbody>\n"
      "<tr><td><bdi>1000</bdi></td><td>1</td><td>1</td><td>1</td><td>1</td><td>3</td><td>1</td><td>2</td></tr>\n"
      "<tr class=\"total\"><td>Total</td><td>1</td><td>1</td><td>1</td><td>1</td><td>3</td><td>1</td><td>2</td></tr>\n"
      "</tbody>\n</table>\n"
      "<section class=\"flow\">\n" +
          Part("Moved in",
               "<div class=\"households\">\n<div class=\"household\">\n"
               "<h4><bdi>Dunn &amp; &lt;Sons&gt;, Gil</bdi></h4>\n" +
                   city +
                   "<p><span class=\"nowrap\"><bdi>555-0104</bdi></span></p>\n"
                   "<ul>\n<li><span><bdi>Gil</bdi></span> <span class=\"nowrap\">1 Jan</span></li>\n</ul>\n"
                   "</div>\n</div>\n",
               true) +
          Part("Moved out", "<div class=\"households\">\n<div class=\"household\">\n<h4><bdi>Cole, Fay</bdi></h4>\n" +
                                city + "<p><span class=\"nowrap\"><bdi>555-0103</bdi></span></p>\n</div>\n</div>\n") +
          Part("New members",
               "<div class=\"households\">\n<div class=\"household\">\n<h4><bdi>Abbott, Al &amp; Bea</bdi></h4>\n"
               "<ul>\n<li><span><bdi>Dot</bdi></span> <span class=\"nowrap\">1 Dec</span></li>\n</ul>\n"
               "</div>\n</div>\n") +
          Part("Members no longer listed",
               "<div class=\"households\">\n<div class=\"household\">\n<h4><bdi>Baker, Di</bdi></h4>\n"
               "<ul>\n<li><span><bdi>Ed</bdi></span> <span class=\"nowrap\">3 Mar</span></li>\n</ul>\n"
               "</div>\n</div>\n") +
          Part("Changed",
               "<div class=\"households\">\n<div class=\"household\">\n<h4><bdi>Abbott, Al &amp; Bea</bdi></h4>\n"
               "<ul>\n<li><span>Phone: <span class=\"nowrap\"><bdi>555-0101</bdi></span> \xE2\x86\x92 "
               "<span class=\"nowrap\"><bdi>555-0199</bdi></span></span></li>\n"
               "<li><span><bdi>Bea</bdi>: birth year corrected</span></li>\n"
               "<li><span><bdi>Cy</bdi>: birth date <span class=\"nowrap\">5 May</span> \xE2\x86\x92 "
               "<span class=\"nowrap\">6 May</span></span></li>\n</ul>\n</div>\n</div>\n") +
          Part("Callings begun",
               "<ul class=\"lines\">\n<li>EQ-<bdi>Elders Quorum President</bdi>: <bdi>Abbott, Al</bdi> \xE2\x86\x92 "
               "<bdi>Baker, Di</bdi></li>\n</ul>\n") +
          Part("Teaching assignments changed",
               "<div class=\"households\">\n<div class=\"household\">\n<h4><bdi>Abbott, Al &amp; Bea</bdi></h4>\n"
               "<ul>\n<li><span><bdi>Al</bdi>: HT <bdi>Baker, Di</bdi> &amp; <bdi>Dunn, Gil</bdi> added</span></li>\n"
               "<li><span><bdi>Al</bdi>: HT <bdi>Baker, Di</bdi> &amp; <bdi>Cole, Fay</bdi> removed</span></li>\n"
               "</ul>\n</div>\n</div>\n") +
          "</section>\n</body>\n</html>\n");
  // The kinds that were compared are told even at zero, as with callings ended, but members not
  // matched and households withheld have no line when there are none. The nouns stay plural after
  // a 1.
  EXPECT_EQ(written.console,
            "done.\n  1 households moved in\n  1 households moved out\n  1 new members\n"
            "  1 members no longer listed\n  3 changes\n  1 callings begun\n  0 callings ended\n"
            "  2 teaching assignments changed\n");
}

// Two units, each with its row of counts, the parts of neither left out, and the totals that the console tells.
// The units' changes follow one another, each under its heading.
TEST(ChangeReportTest, SummaryCountsEachUnitAndTheirTotals) {
  ExportFiles before = test::Base();
  // Fay's household is gone from the later export, so its move out can be counted only under the
  // unit that the earlier export gives: 2000, not 1000.
  Find(before, "Cole, Fay").unit = "2000";
  ExportFiles after = NextMonth();
  Find(after, "Dunn & <Sons>, Gil").unit = "2000";
  after.members.push_back(Person("00005", "01", "Eames, Hal", "501", "19770707"));
  // back() is the record pushed just before. With the Dunns this makes two households that moved
  // into unit 2000.
  after.members.back().unit = "2000";
  const Written written = Write(before, after, false, {false, false});
  const std::size_t start = written.body.find("<table class=\"summary\">");
  ASSERT_NE(start, std::string::npos);
  const std::string summary = written.body.substr(start, written.body.find("</table>", start) - start);
  // A column stays when any unit has a count in it, so unit 1000 shows 0 moved in beside the 2 of
  // unit 2000. The calling and teaching columns are gone because neither was compared. The closing
  // </table> is not in the expected text, as the cut above stops before it.
  EXPECT_EQ(summary,
            "<table class=\"summary\">\n<thead><tr><th>Unit</th><th>Moved in</th><th>Moved out</th>"
            "<th>New members</th><th>Members no longer listed</th><th>Changed</th></tr></thead>\n<tbody>\n"
            "<tr><td><bdi>1000</bdi></td><td>0</td><td>0</td><td>1</td><td>1</td><td>3</td></tr>\n"
            "<tr><td><bdi>2000</bdi></td><td>2</td><td>1</td><td>0</td><td>0</td><td>0</td></tr>\n"
            "<tr class=\"total\"><td>Total</td><td>2</td><td>1</td><td>1</td><td>1</td><td>3</td></tr>\n"
            "</tbody>\n");
  // The totals row against the console, kind by kind.
  const std::pair<const char*, const char*> kinds[] = {{"Moved in", "households moved in"},
                                                       {"Moved out", "households moved out"},
                                                       {"New members", "new members"},
                                                       {"Members no longer listed", "members no longer listed"},
                                                       {"Changed", "changes"}};
  // The walk starts at the end of the "Total" cell and moves one cell on for each kind, so the
  // kinds must stand in the order of the columns. The 4 is the length of "<td>".
  const std::string totals = summary.substr(summary.find("<tr class=\"total\">"));
  std::size_t at = totals.find("</td>");
  for (const auto& [heading, counted] : kinds) {
    SCOPED_TRACE(heading);
    const std::size_t cell = totals.find("<td>", at) + 4;
    at = totals.find("</td>", cell);
    // The two leading spaces and the line end are part of the search: without the spaces, a total
    // of 1 would also be found in "11 changes".
    EXPECT_NE(written.console.find("  " + totals.substr(cell, at - cell) + " " + counted + "\n"), std::string::npos)
        << written.console;
  }
  EXPECT_EQ(written.console.find("callings"), std::string::npos);
  // The second unit opens a section of its own after the first one's is closed, and its first part
  // carries the unit's <h2> again.
  EXPECT_NE(
      written.body.find("</table>\n</section>\n<section class=\"flow\">\n<table class=\"part keep\">\n"
                        "<thead><tr class=\"running\"><th colspan=\"1\"><bdi>2000</bdi>: Moved in</th></tr></thead>\n"
                        "<tbody><tr><td>\n<h2><bdi>2000</bdi></h2>\n<h3>Moved in</h3>\n"),
      std::string::npos)
      << written.body;
}

// Nothing to count: no summary table, a sentence.
TEST(ChangeReportTest, NothingChangedHasNoSummary) {
  // The same export on both sides. The notice follows the header directly, with neither a summary
  // nor a section between them and the end of the body.
  const Written written = Write(test::Base(), test::Base());
  EXPECT_NE(written.body.find("</header>\n<p class=\"notice\">Nothing changed.</p>\n</body>\n"), std::string::npos)
      << written.body;
}

// A household that moved in lists every member with the birthday, as the directory does: heads first.
TEST(ChangeReportTest, HouseholdThatMovedInListsItsMembers) {
  ExportFiles after = test::Base();
  // The records are put in out of order, 02, 03 and then 01, so the page can list Gil first only
  // by sorting. Jo has another surname than the household, which is told in brackets, and a birth
  // date without month and day, which prints no date at all even with sensitive information.
  after.members.push_back(Person("00004", "02", "Dunn, Ivy", "402", "19930815"));
  after.members.push_back(Person("00004", "03", "Hart, Jo", "403", "20150000"));
  after.members.push_back(Person("00004", "01", "Dunn, Gil", "401", "19910101"));
  const Written written = Write(test::Base(), after, true);
  EXPECT_NE(written.body.find("<h4><bdi>Dunn, Gil &amp; Ivy</bdi></h4>\n<p><bdi>2 Oak Lane</bdi></p>\n"),
            std::string::npos)
      << written.body;
  EXPECT_NE(written.body.find("<p><span class=\"nowrap\"><bdi>555-0104</bdi></span></p>\n<ul>\n"
                              "<li><span><bdi>Gil</bdi></span> <span class=\"nowrap\">1 Jan 1991</span></li>\n"
                              "<li><span><bdi>Ivy</bdi></span> <span class=\"nowrap\">15 Aug 1993</span></li>\n"
                              "<li><span><bdi>Jo (Hart)</bdi></span></li>\n</ul>\n</div>\n"),
            std::string::npos)
      << written.body;
}

// A birth date that changed where the page shows the same text: a year alone is said as such, anything else
// as a correction of the date.
TEST(ChangeReportTest, BirthDateChangesThatThePageCannotShow) {
  // Each case is a birth date before and after, whether /! is given, and the line expected. In the
  // first, only the year differs, and without /! both dates read 31 Jan. In the others the day is
  // 00 and the month differs too, so the line speaks of the date, and /! makes no difference to
  // it.
  struct Case {
    std::string before, after;
    bool sensitive;
    std::string line;
  } cases[] = {
      {"19800131", "19810131", false, "<li><span><bdi>Al</bdi>: birth year corrected</span></li>"},
      {"19780300", "19791100", false, "<li><span><bdi>Al</bdi>: birth date corrected</span></li>"},
      {"19780300", "19791100", true, "<li><span><bdi>Al</bdi>: birth date corrected</span></li>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before + " " + c.after);
    // Both exports are built anew for each case, so Al's birth date is the one difference and no
    // earlier case's edit carries over.
    ExportFiles before = test::Base();
    ExportFiles after = test::Base();
    test::Find(before, "Abbott, Al").birthDate = c.before;
    test::Find(after, "Abbott, Al").birthDate = c.after;
    EXPECT_NE(Write(before, after, c.sensitive).body.find(c.line), std::string::npos);
  }
}

TEST(ChangeReportTest, BirthDatesWholeWithSensitiveInformation) {
  const Written written = Write(test::Base(), NextMonth(), true);
  // Bea's line is the one that changes its form: with the year shown, 14 Feb 1982 and 14 Feb 1983
  // differ on the page, so both dates are given where DocumentOfAMonth has "birth year corrected".
  for (const char* line :
       {"<li><span><bdi>Dot</bdi></span> <span class=\"nowrap\">1 Dec 2026</span></li>",
        "<li><span><bdi>Bea</bdi>: birth date <span class=\"nowrap\">14 Feb 1982</span> \xE2\x86\x92 "
        "<span class=\"nowrap\">14 Feb 1983</span></span></li>",
        "<li><span><bdi>Cy</bdi>: birth date <span class=\"nowrap\">5 May 2010</span> \xE2\x86\x92 "
        "<span class=\"nowrap\">6 May 2010</span></span></li>"}) {
    EXPECT_NE(written.body.find(line), std::string::npos) << line;
  }
}

// A move within the unit, a new name, members that cannot be told apart and an empty field, in their words.
TEST(ChangeReportTest, LinesOfMembers) {
  ExportFiles before = test::Base();
  ExportFiles after = test::Base();
  for (ExportFiles* f : {&before, &after}) {
    // With the number 0 and a second record just like the first, nothing tells one Cy from the
    // other. Both exports get the pair, so four records are left over, two on each side.
    Find(*f, "Abbott, Cy").memberNumber = "0";
    // The record pushed is an element of the same vector. The standard requires push_back to cope
    // with that even when the vector has to grow.
    f->members.push_back(Find(*f, "Abbott, Cy"));
  }
  // Taken after the last push_back on purpose: a vector that grows moves its elements, and a
  // reference taken earlier would be left dangling.
  test::MemberRecord& ed = Find(after, "Baker, Ed");
  ed.household = "00003";
  ed.name = "Cole, Ed";
  Find(after, "Cole, Fay").phone = "";
  const Written written = Write(before, after);
  // Ed's new name and new household are two lines, both under the household he is in now, and he
  // is neither a new member nor one no longer listed. Fay's phone comes first, as a household's
  // own fields do, and her empty number reads "(none)".
  EXPECT_NE(
      written.body.find(
          "<h3>Changed</h3>\n<div class=\"households\">\n<div class=\"household\">\n<h4><bdi>Cole, Fay</bdi></h4>\n"
          "<ul>\n<li><span>Phone: <span class=\"nowrap\"><bdi>555-0103</bdi></span> \xE2\x86\x92 (none)</span></li>\n"
          "<li><span><bdi>Ed</bdi>: name <bdi>Baker, Ed</bdi> \xE2\x86\x92 <bdi>Cole, Ed</bdi></span></li>\n"
          "<li><span><bdi>Ed</bdi>: household <bdi>Baker, Di</bdi> \xE2\x86\x92 <bdi>Cole, Fay</bdi></span></li>\n"
          "</ul>\n</div>\n</div>\n"),
      std::string::npos)
      << written.body;
  EXPECT_NE(
      written.body.find(
          "<h3>Members not matched</h3>\n<div class=\"households\">\n<div class=\"household\">\n"
          "<h4><bdi>Abbott, Al &amp; Bea</bdi></h4>\n<ul>\n<li><span><bdi>Cy</bdi> (earlier export)</span></li>\n"
          "<li><span><bdi>Cy</bdi> (earlier export)</span></li>\n<li><span><bdi>Cy</bdi> (this export)</span></li>\n"
          "<li><span><bdi>Cy</bdi> (this export)</span></li>\n"),
      std::string::npos)
      << written.body;
  // The 3 changes are Fay's phone and Ed's name and household. The four Cys are counted apart from
  // them, in a line that comes last.
  EXPECT_NE(written.console.find("  3 changes\n  0 callings begun\n  0 callings ended\n"
                                 "  0 teaching assignments changed\n  4 members not matched\n"),
            std::string::npos);
}

TEST(ChangeReportTest, WhatWasNotComparedIsNotCounted) {
  WithheldHouseholds withheld;
  // Household 4 is the Dunns' "00004", so the number is compared without its leading zeros. 77 is
  // in neither export and is there to be told as not found.
  withheld.AddHouseholdNumber(4);
  withheld.AddHouseholdNumber(77);
  const Written written = Write(test::Base(), NextMonth(), false, {false, false}, withheld);
  // The Dunns moved in, but a withheld household is not counted as such: 0 moved in where
  // DocumentOfAMonth has 1. Callings and teaching have no line at all, rather than a 0 that would
  // read as "compared, and nothing changed".
  EXPECT_EQ(written.console,
            "done.\n  0 households moved in\n  1 households moved out\n  1 new members\n"
            "  1 members no longer listed\n  3 changes\n  1 households withheld\n  1 withheld households not found\n");
  EXPECT_NE(written.body.find("<p>Callings are not compared: not both exports had them read.</p>\n"
                              "<p>Teaching assignments are not compared: not both exports had them read.</p>\n"),
            std::string::npos);
  EXPECT_EQ(written.body.find("Dunn"), std::string::npos);
  EXPECT_EQ(written.body.find("Callings begun"), std::string::npos);
}

// A withheld household's member is named nowhere: not as a calling's holder, whose place the calling keeps,
// and not as a teacher. Its lines come after the others of their part, whatever its name.
TEST(ChangeReportTest, WithheldMembersAreNotNamed) {
  ExportFiles before = test::Base();
  // The new name sorts before Abbott. If the lines were ordered by the real name, Fay's would come
  // first, so their place at the end shows that the name plays no part in it.
  Find(before, "Cole, Fay").name = "Aaberg, Fay";
  before.teachers[0] = test::TeachersLine('H', "Baker, Di", "Aaberg, Fay", "00001", "01");
  ExportFiles after = before;
  // 301 is Fay and 102 is Bea. The presidency passes from Al to Fay, and the other two callings
  // are new, so three begin and none ends.
  after.callings[0] = test::CallingLine("301", "EQ", "Elders Quorum President", "2612");
  after.callings.push_back(test::CallingLine("301", "PRI", "Chorister", "2612"));
  after.callings.push_back(test::CallingLine("102", "PRI", "Pianist", "2612"));
  after.teachers[0] = test::TeachersLine('H', "Baker, Di", "Dunn, Gil", "00001", "01");
  WithheldHouseholds withheld;
  withheld.AddHouseholdNumber(3);
  const Written written = Write(before, after, false, {true, true}, withheld);
  // Bea's line comes first and the two withheld ones follow. Al is still named as the holder
  // before, because only Fay's household is withheld.
  EXPECT_NE(written.body.find(
                "<h3>Callings begun</h3>\n<ul class=\"lines\">\n"
                "<li>PRI-<bdi>Pianist</bdi>: <bdi>Abbott, Bea</bdi></li>\n"
                "<li>PRI-<bdi>Chorister</bdi>: (withheld)</li>\n"
                "<li>EQ-<bdi>Elders Quorum President</bdi>: <bdi>Abbott, Al</bdi> \xE2\x86\x92 (withheld)</li>\n"
                "</ul>\n"),
            std::string::npos)
      << written.body;
  // The teaching line knows Fay only by name, so this also checks that a teacher is matched to the
  // withheld household by that name.
  EXPECT_NE(
      written.body.find("<li><span><bdi>Al</bdi>: HT <bdi>Baker, Di</bdi> &amp; (withheld) removed</span></li>\n"),
      std::string::npos)
      << written.body;
  EXPECT_EQ(written.body.find("Aaberg"), std::string::npos);
  // Withholding hides names, not counts: the callings begun include Fay's two, and the teaching
  // changes include the pair that she was in.
  EXPECT_EQ(written.console,
            "done.\n  0 households moved in\n  0 households moved out\n  0 new members\n"
            "  0 members no longer listed\n  0 changes\n  3 callings begun\n  0 callings ended\n"
            "  2 teaching assignments changed\n  1 households withheld\n");
}

TEST(ChangeReportTest, WithoutAnEarlierExport) {
  const LoadedExport current = test::Load(test::Base());
  test::TempDir dir;
  test::ScopedCwd cwd(dir.path());
  test::StringConsole console;
  // No earlier export, so there is nothing to compare, and the last field is the sentence that the
  // page gives instead. Write is not used because it always passes an earlier export.
  ChangeReportInput input{std::nullopt, current.stake, {2026, 12, 20}, {}, "No earlier export is kept here."};
  WriteChangeReport(input, {}, SystemFiles(), "ROLLCRDM.HTM", false, test::kRunDate, console);
  // The whole console this time, spinner included. No counts follow "done.", not even zeros, since
  // nothing was compared.
  EXPECT_EQ(console.text(),
            "Writing change report (HTML) report to: [ROLLCRDM.HTM]..." + test::Spinner(0, 3) + "done.\n");
  const std::string page = test::Lines(dir.Read("ROLLCRDM.HTM"));
  // The page is still written in full, with one title line instead of two and the given sentence
  // where the summary would be.
  EXPECT_EQ(
      page.substr(page.find("<body>")),
      "<body>\n<header>\n<h1>Membership changes</h1>\n<ul class=\"title-lines\">\n"
      "<li><bdi>This export: 20 December 2026</bdi></li>\n</ul>\n<p class=\"printed\">Printed 22 December 2026</p>\n"
      "</header>\n<p class=\"notice\">No earlier export is kept here.</p>\n</body>\n</html>\n");
}

}  // namespace
}  // namespace rollcard
