// The printable pages through the built binary: the member directory's option rules, its console,
// WITHHELD.TXT and failures that keep last month's directory; the other lists' option rules and console.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "report/html_page.h"
#include "test_util.h"

namespace rollcard {
namespace {

// Tests built on this fixture run the program in a temporary folder and compare exit status,
// console text and report files with what is expected. What a test does to the folder, such as
// writing WITHHELD.TXT or ROLLCARD.INI or deleting a data file, stays in force for its later runs,
// so the order of steps inside a test matters. Most console checks compare the whole text, so one
// added or moved message fails several tests at once.
class DirectoryTest : public ::testing::Test {
 protected:
  // Runs before each test body, so a test starts from the full set of sample files and may change
  // or delete them freely.
  void SetUp() override { test::CopyExamples(dir); }
  // Hands the folder's path and the options to RunBinary. Leaving out the second argument gives
  // default options; the failure test passes its own to limit file size or change the user.
  test::RunResult Run(const std::vector<std::string>& args, const test::RunOptions& options = {}) {
    return test::RunBinary(dir.path(), args, options);
  }
  // gtest builds a new fixture object for each TEST_F, so each test has its own folder and files
  // left by one cannot reach another. Loops inside one test do share it, which is why some of them
  // clean up between rounds.
  test::TempDir dir;
};

// The console text that comes before anything about a report, the same for each run over the
// unchanged sample export. MembersPhase takes the two counts as 12, 27, while WritingPhase takes
// them as 27, 12. If the sample data gains or loses a household or member, the counts in both
// kinds of call must change together.
const std::string kMembers = "  2 units read\n" + test::MembersPhase(12, 27);

// Runs /d twice, first without WITHHELD.TXT and then with it, and uses the first page as the
// measure for the second.
TEST_F(DirectoryTest, ConsoleAndWithheldHouseholds) {
  const test::RunResult plain = Run({"/d"});
  EXPECT_EQ(plain.status, 0);
  // Comparing the whole console shows that, without a WITHHELD.TXT, nothing at all is said about
  // withheld households.
  EXPECT_EQ(plain.output, kMembers + test::WritingPhase(27, 12, "member directory (HTML)", "ROLLCRDD.HTM"));
  // Kept as the full page, because the expected page with a household withheld is cut out of it
  // further down.
  const std::string all = dir.Read("ROLLCRDD.HTM");
  // The expected date is worked out when the test runs, so no fixed day is written into the test.
  // It matches as long as the run and this check fall on the same local day.
  EXPECT_NE(all.find(PrintedOn(LocalToday())), std::string::npos);
  EXPECT_NE(all.find("<h3><bdi>Brightwater, Samuel</bdi></h3>"), std::string::npos);

  // Four lines, each read differently: a # comment, a unit and household number split by a tab,
  // words that are no number, and a household number without a unit that the export does not hold.
  dir.Write("WITHHELD.TXT", "# asked to be left out\r\n1234\t102\r\nthe Everlys\r\n99999\r\n");
  const test::RunResult result = Run({"/d"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, kMembers + "  Ignored line 3 of WITHHELD.TXT: [the Everlys]\n" +
                               test::WritingPhase(27, 12, "member directory (HTML)", "ROLLCRDD.HTM") +
                               "  1 households withheld\n  1 withheld households not found\n");
  const std::string directory = dir.Read("ROLLCRDD.HTM");
  // Household 102 of unit 1234 is gone; unit 5678's household 102 stays.
  EXPECT_EQ(directory.find("Samuel"), std::string::npos);
  // Guards against matching by household number or surname alone, as this household shares both
  // with the withheld one.
  EXPECT_NE(directory.find("<h3><bdi>Brightwater, Hannah</bdi></h3>"), std::string::npos);
  // Builds the expected page from the full one by joining the text before Samuel's household block
  // to the text from the Castellan block on. Equality then proves that exactly one block is gone
  // and not a byte elsewhere has changed. It relies on the Castellan household coming straight
  // after his in the directory.
  EXPECT_EQ(directory, all.substr(0, all.find("<div class=\"household\">\r\n<h3><bdi>Brightwater, Samuel")) +
                           all.substr(all.find("<div class=\"household\">\r\n<h3><bdi>Castellan")));
  // The other reports know nothing of it.
  ASSERT_EQ(Run({}).status, 0);
  // WITHHELD.TXT is still in the folder during this run, so the name in the CSV file shows that
  // the list has no effect on that report.
  EXPECT_NE(dir.Read("ROLLCARD.CSV").find("\"Brightwater\", \"Samuel\""), std::string::npos);
}

// Checks which report a mix of options yields, then what /! adds to the directory and to the
// protection of its file.
TEST_F(DirectoryTest, OptionRules) {
  // One row per command line. The report is the only one of the five files that may exist
  // afterwards, and the two flags say whether the console must mention processing callings and
  // teachers. The rows show that the last report option wins, as /c /d gives the directory but /d
  // /c the CSV file, that /D equals /d, and that /xc and /xt around /d change nothing.
  struct Case {
    std::vector<std::string> args;
    std::string report;
    bool callings, teachers;
  } cases[] = {
      {{"/d"}, "ROLLCRDD.HTM", false, false},       {{"/D"}, "ROLLCRDD.HTM", false, false},
      {{"/c", "/d"}, "ROLLCRDD.HTM", false, false}, {{"/d", "/c"}, "ROLLCARD.CSV", false, false},
      {{"/d", "/v"}, "ROLLCARD.VCF", false, false}, {{"/f", "/d"}, "ROLLCRDD.HTM", false, false},
      {{"/d", "/p"}, "ROLLCRDP.TXT", false, false}, {{"/xc", "/d", "/xt"}, "ROLLCRDD.HTM", false, false},
  };
  for (const Case& c : cases) {
    // Names the row in a failure message by its first and last option. A row with a single option
    // shows it twice, as in /d /d.
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    // The rows share one folder, so reports of the row before must go first, or the check that
    // only one report exists would fail on them. The result of remove is ignored, since most of
    // these files are not there.
    for (const char* report : {"ROLLCARD.CSV", "ROLLCARD.VCF", "ROLLCRDF.TXT", "ROLLCRDP.TXT", "ROLLCRDD.HTM"}) {
      std::remove(dir.File(report).c_str());
    }
    const test::RunResult result = Run(c.args);
    EXPECT_EQ(result.status, 0);
    // Compares found or not found with the flag, so a row with false fails when the phase does
    // appear. Both flags are false in all these rows, which means the directory never causes the
    // two optional files to be processed here.
    EXPECT_EQ(result.output.find("Processing callings") != std::string::npos, c.callings);
    EXPECT_EQ(result.output.find("Processing teachers") != std::string::npos, c.teachers);
    for (const char* report : {"ROLLCARD.CSV", "ROLLCARD.VCF", "ROLLCRDF.TXT", "ROLLCRDP.TXT", "ROLLCRDD.HTM"}) {
      // Checks both ways at once: the expected report must be there and the other four must not.
      EXPECT_EQ(dir.Exists(report), report == c.report) << report;
    }
  }
  // No birth year without /!; every member's with it, in a file that is its owner's alone.
  ASSERT_EQ(Run({"/d"}).status, 0);
  // Looks for one member's full birth date, the same one that must appear in the next run, so its
  // absence here is not down to a changed date format.
  EXPECT_EQ(dir.Read("ROLLCRDD.HTM").find("8 Aug 1975"), std::string::npos);
  // Writes over the page of the run before, so from here on the file in the folder is the one with
  // birth dates.
  ASSERT_EQ(Run({"/!", "/d"}).status, 0);
  // Matches the surrounding markup too, so the date must stand right after this member's name and
  // not merely somewhere on the page.
  EXPECT_NE(dir.Read("ROLLCRDD.HTM").find("<span><bdi>Marco</bdi></span> <span class=\"nowrap\">8 Aug 1975</span>"),
            std::string::npos);
  // The word struct is needed, because stat is also the name of the function called on the next
  // line.
  struct stat info {};
  ASSERT_EQ(stat(dir.File("ROLLCRDD.HTM").c_str(), &info), 0);
  // The mask 077 keeps the group and other permission bits. A mode of 0600 leaves 0 and passes,
  // while 0644 leaves 044 and fails.
  EXPECT_EQ(info.st_mode & 077, 0u);
}

// Last month's directory stays when this month's cannot be written whole, and when WITHHELD.TXT is there but
// cannot be read: a directory must not go out with households that asked to be left out.
TEST_F(DirectoryTest, FailuresKeepLastMonthsDirectory) {
  const std::string lastMonth = "last month's directory\r\n";
  // A short known text takes the place of an earlier page, so any write to the file, even a
  // partial one, shows up in the comparisons below.
  dir.Write("ROLLCRDD.HTM", lastMonth);
  // The page is longer than the limit of 1000, so the write fails part of the way through. The
  // program's exit status is the errno value itself, here EFBIG.
  const test::RunResult tooBig = Run({"/d"}, {.fileSizeLimit = 1000});
  EXPECT_EQ(tooBig.status, EFBIG);
  // The text is put together by hand instead of with WritingPhase, as the error message stands
  // where a successful run would report that it is done. The spinner text is there in full for the
  // same counts, 27 and 12.
  EXPECT_EQ(tooBig.output, kMembers + "Writing member directory (HTML) report to: [ROLLCRDD.HTM]..." +
                               test::Spinner(27, 12) + test::WriteError("ROLLCRDD.HTM", EFBIG));
  EXPECT_EQ(dir.Read("ROLLCRDD.HTM"), lastMonth);

  // A WITHHELD.TXT that is there but cannot be read, or was not saved as text. Root may read anything, so root
  // runs the unreadable file's case as nobody, in a folder that nobody may write to.
  const int uid = geteuid() == 0 ? 65534 : -1;
  // Each row makes one kind of bad WITHHELD.TXT and gives the message and exit status it must lead
  // to; the status is again the errno value. The make functions only run inside the loop, one at a
  // time, since all of them use the same file name. A link whose target is gone fails with ENOENT,
  // though a folder with no WITHHELD.TXT at all is no error. NUL bytes are found on reading, so
  // that row expects a read error instead of an open error.
  struct Case {
    const char* name;
    std::function<void()> make;
    std::string said;
    int status;
    // Rows that leave this out run as the current user; only the row about permissions sets it.
    int uid = -1;
  } cases[] = {
      {"folder", [&] { std::filesystem::create_directory(dir.File("WITHHELD.TXT")); },
       test::OpenError("WITHHELD.TXT", EISDIR), EISDIR},
      {"link whose target is gone", [&] { std::filesystem::create_symlink("gone.txt", dir.File("WITHHELD.TXT")); },
       test::OpenError("WITHHELD.TXT", ENOENT), ENOENT},
      {"NUL bytes", [&] { dir.Write("WITHHELD.TXT", std::string("1\0\0\0\r\n", 5)); },
       test::ReadError("WITHHELD.TXT", EILSEQ), EILSEQ},
      {"no permission",
       [&] {
         // The content is a plain household number, so that the missing permission is the only
         // thing wrong with the file.
         dir.Write("WITHHELD.TXT", "102\r\n");
         // Takes away read permission from everyone, the owner included. Root would still be able
         // to open the file, hence the change of user for this row.
         chmod(dir.File("WITHHELD.TXT").c_str(), 0);
         // Lets the other user create files in the folder, so that a failure comes from
         // WITHHELD.TXT and not from the folder. Nothing sets the mode back; this is the last row,
         // and the folder belongs to this test alone.
         chmod(dir.path().c_str(), 0777);
       },
       test::OpenError("WITHHELD.TXT", EACCES), EACCES, uid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Must come before the run and after the removal at the end of the round before: creating a
    // link throws if the name is already taken.
    c.make();
    const test::RunResult unreadable = Run({"/d"}, {.uid = c.uid});
    // 126 and 127 are the customary statuses for a program that cannot be started. GTEST_SKIP
    // leaves the whole test, not just this round, so rows added after one that changes the user
    // could go unchecked on such a machine.
    if (unreadable.status == 126 || unreadable.status == 127) {
      GTEST_SKIP() << "cannot run the program as an unprivileged user here (status " << unreadable.status << ")";
    }
    EXPECT_EQ(unreadable.status, c.status);
    // No line about writing appears, so the program gives up on WITHHELD.TXT before it starts on
    // the page.
    EXPECT_EQ(unreadable.output, kMembers + c.said);
    EXPECT_EQ(dir.Read("ROLLCRDD.HTM"), lastMonth);
    // The failed run must not leave a hidden file behind either, such as a partly written page.
    EXPECT_TRUE(test::HiddenFiles(dir).empty());
    // Works for every row: it deletes an empty folder, a link itself without following it, and a
    // file that cannot be read, since deleting depends on the folder's permissions and not on the
    // file's.
    std::filesystem::remove(dir.File("WITHHELD.TXT"));
  }
}

// Covers the three lists /b, /o and /t: which optional files they need, what the console says, how
// withheld households are left out, and what happens without the optional files. The steps build
// on each other, as WITHHELD.TXT is written, later removed, and then the teachers file is deleted.
TEST_F(DirectoryTest, ListsOptionRulesAndConsole) {
  // Adds to the option table above the report's name as the console gives it. The callings list
  // processes callings unless /xc is given, and the teaching routes process teachers unless /xt is
  // given, whether that option stands before or after. In /o /b the birthday list wins and
  // callings are not processed, so the final report decides, not each option along the way.
  struct Case {
    std::vector<std::string> args;
    std::string report, what;
    bool callings, teachers;
  } cases[] = {
      {{"/b"}, "ROLLCRDB.HTM", "birthday list", false, false},
      {{"/o"}, "ROLLCRDO.HTM", "callings list", true, false},
      {{"/t"}, "ROLLCRDT.HTM", "teaching routes", false, true},
      {{"/xc", "/o"}, "ROLLCRDO.HTM", "callings list", false, false},
      {{"/t", "/xt"}, "ROLLCRDT.HTM", "teaching routes", false, false},
      {{"/o", "/b"}, "ROLLCRDB.HTM", "birthday list", false, false},
      {{"/b", "/c"}, "ROLLCARD.CSV", "comma separated values (Pilot)", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    const test::RunResult result = Run(c.args);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output.find("Processing callings") != std::string::npos, c.callings);
    EXPECT_EQ(result.output.find("Processing teachers") != std::string::npos, c.teachers);
    // Rebuilds the console line from the row: /b gives "Writing birthday list (HTML) report to:
    // [ROLLCRDB.HTM]...", while the CSV file gets no "(HTML)". Pages of earlier rows stay in the
    // folder, so it is this line that ties the run to its report.
    const std::string writing =
        "Writing " + c.what + (c.report.ends_with(".HTM") ? " (HTML)" : "") + " report to: [" + c.report + "]...";
    EXPECT_NE(result.output.find(writing), std::string::npos) << result.output;
    // With no WITHHELD.TXT yet, nothing may follow the end of the writing phase.
    EXPECT_TRUE(result.output.ends_with("done.\n"));
    EXPECT_TRUE(dir.Exists(c.report));
  }
  // Every shared page leaves out the withheld households, and says so after its "done.".
  dir.Write("WITHHELD.TXT", "1234\t102\r\n5\r\n");
  // The file names one household that exists, 102 of unit 1234, and one that does not, 5, which
  // gives the two counts of 1. The order matters: /t comes last, but each option has its own page,
  // so the routes read below are those written with WITHHELD.TXT in place.
  for (const char* option : {"/b", "/o", "/t"}) {
    const test::RunResult result = Run({option});
    EXPECT_TRUE(result.output.ends_with("done.\n  1 households withheld\n  1 withheld households not found\n"))
        << option;
    // Samuel is a teacher too: the routes do not name him either.
    EXPECT_EQ(dir.Read(test::ReportName({option})).find("Samuel"), std::string::npos) << option;
  }
  // Samuel's pair keeps its heading with him unnamed; the pair that visits only his household has none.
  const std::string routes = dir.Read("ROLLCRDT.HTM");
  // The slice compared below runs from the start of the first unit to the block that opens
  // visiting teaching, so it holds all of that unit's home teaching and nothing else.
  const std::size_t home = routes.find("<section style=\"page: s0\">");
  const std::size_t visiting = routes.find("<div class=\"keep\">\r\n<h3 class=\"kind\">Visiting teaching</h3>");
  // The pair with the unnamed teacher comes first here, ahead of Abernathy, while the full page in
  // the last test has it second, under Brightwater. Its place thus follows the text shown and not
  // the hidden name. The pair Oakridge and Ashgrove, whose one household is the withheld one, is
  // missing altogether.
  EXPECT_EQ(routes.substr(home, visiting - home),
            "<section style=\"page: s0\">\r\n<h2><bdi>Millbrook Ward</bdi></h2>\r\n<div class=\"keep\">\r\n"
            "<h3 class=\"kind\">Home teaching</h3>\r\n"
            "<h3><bdi>(withheld)</bdi> &amp; <bdi>Castellan, Marco</bdi></h3>\r\n<table class=\"route\">\r\n"
            "<colgroup><col><col><col><col></colgroup>\r\n"
            "<thead><tr class=\"running\"><th colspan=\"4\"><bdi>Millbrook Ward</bdi></th></tr>\r\n"
            "<tr><th>Household</th><th>Address</th><th>Phone</th><th>Members</th></tr></thead>\r\n<tbody>\r\n"
            "<tr><td><bdi>Abernathy, Thomas Lee &amp; Clara</bdi></td>"
            "<td><bdi>14 Larkspur Lane</bdi><br><bdi>Millbrook, ST <span class=\"nowrap\">99001</span></bdi></td>"
            "<td class=\"nowrap\"><bdi>555-0141</bdi></td><td><bdi>Thomas Lee</bdi></td></tr>\r\n</tbody>\r\n"
            "</table>\r\n</div>\r\n<div class=\"keep\">\r\n"
            "<h3><bdi>Abernathy, Thomas Lee</bdi></h3>\r\n<table class=\"route\">\r\n"
            "<colgroup><col><col><col><col></colgroup>\r\n"
            "<thead><tr class=\"running\"><th colspan=\"4\"><bdi>Millbrook Ward</bdi></th></tr>\r\n"
            "<tr><th>Household</th><th>Address</th><th>Phone</th><th>Members</th></tr></thead>\r\n<tbody>\r\n"
            "<tr><td><bdi>O&#39;Connell, Patrick &amp; Maeve</bdi></td>"
            "<td><bdi>40 Harbor View</bdi><br><bdi>Millbrook, ST <span class=\"nowrap\">99004</span></bdi></td>"
            "<td class=\"nowrap\"><bdi>555-0177</bdi></td><td><bdi>Patrick</bdi></td></tr>\r\n</tbody>\r\n"
            "</table>\r\n</div>\r\n");
  // Without this, the counts of withheld households would end up in the exact console text
  // compared below.
  std::remove(dir.File("WITHHELD.TXT").c_str());
  // Without the optional files the lists say so on the page.
  ASSERT_EQ(Run({"/xc", "/o"}).status, 0);
  // Here the callings file is in the folder but /xc keeps it from being read; the page gives its
  // note all the same.
  EXPECT_NE(dir.Read("ROLLCRDO.HTM").find("No callings file was read."), std::string::npos);
  // Takes away the teachers file itself, the other way to end up without teachers. From here on no
  // run in this test can show routes.
  std::remove(dir.File("HTVTOUT.DAT").c_str());
  const test::RunResult noTeachers = Run({"/t"});
  // A missing teachers file is no error: the console says so between the members and the writing,
  // and the page is still finished.
  EXPECT_EQ(noTeachers.output, kMembers + "No teachers file found.\n" +
                                   test::WritingPhase(27, 12, "teaching routes (HTML)", "ROLLCRDT.HTM"));
  EXPECT_NE(dir.Read("ROLLCRDT.HTM").find("No teachers file was read."), std::string::npos);
}

// ROLLCARD.INI's units: the callings list of Stonefield Branch alone, Millbrook Ward named nowhere on it; a units
// line that names a unit the export does not hold is told and changes nothing; the office's reports are as ever.
TEST_F(DirectoryTest, SettingsChooseTheUnitsOfASharedPage) {
  // Taken before ROLLCARD.INI exists, as the measure for the run with settings.
  const test::RunResult whole = Run({"/o"});
  // The comma operator runs /c first and then reads the file that run wrote. This too must happen
  // before ROLLCARD.INI is written.
  const std::string contacts = (Run({"/c"}), dir.Read("ROLLCARD.CSV"));
  const std::string writing = "Writing callings list (HTML) report to: [ROLLCRDO.HTM]...";
  // Marks where writing starts, so the expected text can be put together from the two halves of
  // the earlier output.
  const std::size_t at = whole.output.find(writing);
  // Stops the test here if the line is missing, because substr with npos as its start would throw.
  ASSERT_NE(at, std::string::npos);
  dir.Write("ROLLCARD.INI", "; for Stonefield's leaders\r\nUnits = 5678\r\nunits = 5678, 4321\r\n");
  const test::RunResult result = Run({"/o"});
  EXPECT_EQ(result.status, 0);
  // The ignored line is told before writing and the unit left out, Millbrook Ward, is counted
  // after it. Everything between is as in the run without settings, so the progress text does not
  // shrink with the number of units on the page.
  EXPECT_EQ(result.output, whole.output.substr(0, at) + "  Ignored line 3 of ROLLCARD.INI: [units = 5678, 4321]\n" +
                               whole.output.substr(at) + "  1 units left out by ROLLCARD.INI\n");
  const std::string page = dir.Read("ROLLCRDO.HTM");
  // The list has a single entry, so the page's title must not name the unit that was left out.
  EXPECT_NE(page.find("<ul class=\"title-lines\">\r\n<li><bdi>Stonefield Branch</bdi></li>\r\n</ul>"),
            std::string::npos);
  EXPECT_NE(page.find("<h2><bdi>Stonefield Branch</bdi></h2>"), std::string::npos);
  // The unit's name, two of its families and one calling stand for its content. Brightwater would
  // not do here, since that surname occurs in both units.
  for (const char* gone : {"Millbrook", "Abernathy", "Castellan", "Elders Quorum President"}) {
    EXPECT_EQ(page.find(gone), std::string::npos) << gone;
  }
  // ROLLCARD.INI is still in the folder, and the CSV file must come out byte for byte as before.
  ASSERT_EQ(Run({"/c"}).status, 0);
  EXPECT_EQ(dir.Read("ROLLCARD.CSV"), contacts);
}

// The sample ward's birthday list and teaching routes, unit by unit, as the page holds them after its head.
TEST_F(DirectoryTest, BirthdaysAndRoutesOfTheSampleWard) {
  // Both pages can be made before either is checked, since they go to different files.
  ASSERT_EQ(Run({"/b"}).status, 0);
  ASSERT_EQ(Run({"/t"}).status, 0);
  // Cuts off what comes before the body tag, so changes to the page's styles do not touch this
  // test. If the tag is missing, find gives npos and substr throws, which fails the test.
  const auto body = [&](const char* name) {
    const std::string page = dir.Read(name);
    return page.substr(page.find("<body>"));
  };
  // What both pages hold before their first unit: the title, the units and the day.
  const auto head = [](const std::string& title) {
    // Only the title differs between the two pages. The text ends with the opening of the first
    // section, so the expected strings below start at the first unit's heading and must close that
    // section themselves.
    return "<body>\r\n<header>\r\n<h1>" + title +
           "</h1>\r\n<ul class=\"title-lines\">\r\n<li><bdi>Millbrook Ward</bdi></li>\r\n"
           "<li><bdi>Stonefield Branch</bdi></li>\r\n</ul>\r\n<p class=\"printed\">" +
           PrintedOn(LocalToday()) + "</p>\r\n</header>\r\n<section style=\"page: s0\">\r\n";
  };
  // Each unit shows all twelve months in order, and a month without birthdays gets a note instead
  // of a table. Days rise within a month, and two people on one day stand in order of name, as Ivy
  // and Rose on 1 March. The day stands alone, without a year. Names have the given name first,
  // keep the capitals of the data, as in VAN HOUTEN, and have their apostrophes escaped. The row
  // of class running repeats unit and month inside the table head, which browsers can repeat on
  // each printed page.
  EXPECT_EQ(body("ROLLCRDB.HTM"),
            head("Birthdays") +
                "<h2><bdi>Millbrook Ward</bdi></h2>\r\n"
                "<div class=\"keep\">\r\n"
                "<h3>January</h3>\r\n"
                "<table class=\"birthdays\">\r\n"
                "<colgroup><col><col></colgroup>\r\n"
                "<thead><tr class=\"running\"><th colspan=\"2\"><bdi>Millbrook Ward</bdi>: January</th></tr>\r\n"
                "<tr><th>Day</th><th>Name</th></tr></thead>\r\n"
                "<tbody>\r\n"
                "<tr><td>1</td><td><bdi>Samuel Brightwater</bdi></td></tr>\r\n"
                "<tr><td>11</td><td><bdi>Henry Oakridge</bdi></td></tr>\r\n"
                "</tbody>\r\n"
                "</table>\r\n"
                "</div>\r\n"
                "<div class=\"keep\">\r\n"
                "<h3>February</h3>\r\n"
                "<table class=\"birthdays\">\r\n"
                "<colgroup><col><col></colgroup>\r\n"
                "<thead><tr class=\"running\"><th colspan=\"2\"><bdi>Millbrook Ward</bdi>: February</th></tr>\r\n"
                "<tr><th>Day</th><th>Name</th></tr></thead>\r\n"
                "<tbody>\r\n"
                "<tr><td>19</td><td><bdi>Ines Delgado</bdi></td></tr>\r\n"
                "<tr><td>27</td><td><bdi>Nora Everly</bdi></td></tr>\r\n"
                "</tbody>\r\n"
                "</table>\r\n"
                "</div>\r\n"
                "<div class=\"keep\">\r\n"
                "<h3>March</h3>\r\n"
                "<table class=\"birthdays\">\r\n"
                "<colgroup><col><col></colgroup>\r\n"
                "<thead><tr class=\"running\"><th colspan=\"2\"><bdi>Millbrook Ward</bdi>: March</th></tr>\r\n"
                "<tr><th>Day</th><th>Name</th></tr></thead>\r\n"
                "<tbody>\r\n"
                "<tr><td>1</td><td><bdi>Ivy Oakridge</bdi></td></tr>\r\n"
                "<tr><td>1</td><td><bdi>Rose Oakridge</bdi></td></tr>\r\n"
                "<tr><td>14</td><td><bdi>Thomas Lee Abernathy</bdi></td></tr>\r\n"
                "<tr><td>30</td><td><bdi>Patrick O&#39;Connell</bdi></td></tr>\r\n"
                "</tbody>\r\n"
                "</table>\r\n"
                "</div>\r\n"
                "<div class=\"keep\">\r\n"
                "<h3>April</h3>\r\n"
                "<table class=\"birthdays\">\r\n"
                "<colgroup><col><col></colgroup>\r\n"
                "<thead><tr class=\"running\"><th colspan=\"2\"><bdi>Millbrook Ward</bdi>: April</th></tr>\r\n"
                "<tr><th>Day</th><th>Name</th></tr></thead>\r\n"
                "<tbody>\r\n"
                "<tr><td>17</td><td><bdi>Lucia Castellan</bdi></td></tr>\r\n"
                "</tbody>\r\n"
                "</table>\r\n"
                "</div>\r\n"
                "<div class=\"keep\">\r\n"
                "<h3>May</h3>\r\n"
                "<table class=\"birthdays\">\r\n"
                "<colgroup><col><col></colgroup>\r\n"
                "<thead><tr class=\"running\"><th colspan=\"2\"><bdi>Millbrook Ward</bdi>: May</th></tr>\r\n"
                "<tr><th>Day</th><th>Name</th></tr></thead>\r\n"
                "<tbody>\r\n"
                "<tr><td>3</td><td><bdi>Walter Dunmore</bdi></td></tr>\r\n"
                "</tbody>\r\n"
                "</table>\r\n"
                "</div>\r\n"
                "<div class=\"keep\">\r\n"
                "<h3>June</h3>\r\n"
                "<table class=\"birthdays\">\r\n"
                "<colgroup><col><col></colgroup>\r\n"
                "<thead><tr class=\"running\"><th colspan=\"2\"><bdi>Millbrook Ward</bdi>: June</th></tr>\r\n"
                "<tr><th>Day</th><th>Name</th></tr></thead>\r\n"
                "<tbody>\r\n"
                "<tr><td>5</td><td><bdi>Eli Abernathy</bdi></td></tr>\r\n"
                "<tr><td>14</td><td><bdi>Maeve O&#39;Connell</bdi></td></tr>\r\n"
                "</tbody>\r\n"
                "</table>\r\n"
                "</div>\r\n"
                "<div class=\"keep\">\r\n"
                "<h3>July</h3>\r\n"
                "<table class=\"birthdays\">\r\n"
                "<colgroup><col><col></colgroup>\r\n"
                "<thead><tr class=\"running\"><th colspan=\"2\"><bdi>Millbrook Ward</bdi>: July</th></tr>\r\n"
                "<tr><th>Day</th><th>Name</th></tr></thead>\r\n"
                "<tbody>\r\n"
                "<tr><td>4</td><td><bdi>Alice Oakridge</bdi></td></tr>\r\n"
                "<tr><td>12</td><td><bdi>Ruth Dunmore</bdi></td></tr>\r\n"
                "</tbody>\r\n"
                "</table>\r\n"
                "</div>\r\n"
                "<div class=\"keep\">\r\n"
                "<h3>August</h3>\r\n"
                "<table class=\"birthdays\">\r\n"
                "<colgroup><col><col></colgroup>\r\n"
                "<thead><tr class=\"running\"><th colspan=\"2\"><bdi>Millbrook Ward</bdi>: August</th></tr>\r\n"
                "<tr><th>Day</th><th>Name</th></tr></thead>\r\n"
                "<tbody>\r\n"
                "<tr><td>8</td><td><bdi>Marco Castellan</bdi></td></tr>\r\n"
                "</tbody>\r\n"
                "</table>\r\n"
                "</div>\r\n"
                "<div class=\"keep\">\r\n"
                "<h3>September</h3>\r\n"
                "<table class=\"birthdays\">\r\n"
                "<colgroup><col><col></colgroup>\r\n"
                "<thead><tr class=\"running\"><th colspan=\"2\"><bdi>Millbrook Ward</bdi>: September</th></tr>\r\n"
                "<tr><th>Day</th><th>Name</th></tr></thead>\r\n"
                "<tbody>\r\n"
                "<tr><td>22</td><td><bdi>Clara Abernathy</bdi></td></tr>\r\n"
                "</tbody>\r\n"
                "</table>\r\n"
                "</div>\r\n"
                "<div class=\"keep\">\r\n"
                "<h3>October</h3>\r\n"
                "<table class=\"birthdays\">\r\n"
                "<colgroup><col><col></colgroup>\r\n"
                "<thead><tr class=\"running\"><th colspan=\"2\"><bdi>Millbrook Ward</bdi>: October</th></tr>\r\n"
                "<tr><th>Day</th><th>Name</th></tr></thead>\r\n"
                "<tbody>\r\n"
                "<tr><td>10</td><td><bdi>Jasper Everly</bdi></td></tr>\r\n"
                "</tbody>\r\n"
                "</table>\r\n"
                "</div>\r\n"
                "<div class=\"keep\">\r\n"
                "<h3>November</h3>\r\n"
                "<table class=\"birthdays\">\r\n"
                "<colgroup><col><col></colgroup>\r\n"
                "<thead><tr class=\"running\"><th colspan=\"2\"><bdi>Millbrook Ward</bdi>: November</th></tr>\r\n"
                "<tr><th>Day</th><th>Name</th></tr></thead>\r\n"
                "<tbody>\r\n"
                "<tr><td>30</td><td><bdi>June Abernathy</bdi></td></tr>\r\n"
                "</tbody>\r\n"
                "</table>\r\n"
                "</div>\r\n"
                "<div class=\"keep\">\r\n"
                "<h3>December</h3>\r\n"
                "<table class=\"birthdays\">\r\n"
                "<colgroup><col><col></colgroup>\r\n"
                "<thead><tr class=\"running\"><th colspan=\"2\"><bdi>Millbrook Ward</bdi>: December</th></tr>\r\n"
                "<tr><th>Day</th><th>Name</th></tr></thead>\r\n"
                "<tbody>\r\n"
                "<tr><td>25</td><td><bdi>Wren Everly</bdi></td></tr>\r\n"
                "</tbody>\r\n"
                "</table>\r\n"
                "</div>\r\n"
                "</section>\r\n"
                "<section style=\"page: s1\">\r\n"
                "<h2><bdi>Stonefield Branch</bdi></h2>\r\n"
                "<div class=\"keep\">\r\n"
                "<h3>January</h3>\r\n"
                "<p class=\"note\">No birthdays.</p>\r\n"
                "</div>\r\n"
                "<div class=\"keep\">\r\n"
                "<h3>February</h3>\r\n"
                "<table class=\"birthdays\">\r\n"
                "<colgroup><col><col></colgroup>\r\n"
                "<thead><tr class=\"running\"><th colspan=\"2\"><bdi>Stonefield Branch</bdi>: February</th></tr>\r\n"
                "<tr><th>Day</th><th>Name</th></tr></thead>\r\n"
                "<tbody>\r\n"
                "<tr><td>2</td><td><bdi>Daniel Ashgrove</bdi></td></tr>\r\n"
                "</tbody>\r\n"
                "</table>\r\n"
                "</div>\r\n"
                "<div class=\"keep\">\r\n"
                "<h3>March</h3>\r\n"
                "<p class=\"note\">No birthdays.</p>\r\n"
                "</div>\r\n"
                "<div class=\"keep\">\r\n"
                "<h3>April</h3>\r\n"
                "<table class=\"birthdays\">\r\n"
                "<colgroup><col><col></colgroup>\r\n"
                "<thead><tr class=\"running\"><th colspan=\"2\"><bdi>Stonefield Branch</bdi>: April</th></tr>\r\n"
                "<tr><th>Day</th><th>Name</th></tr></thead>\r\n"
                "<tbody>\r\n"
                "<tr><td>29</td><td><bdi>Sanne VAN HOUTEN</bdi></td></tr>\r\n"
                "</tbody>\r\n"
                "</table>\r\n"
                "</div>\r\n"
                "<div class=\"keep\">\r\n"
                "<h3>May</h3>\r\n"
                "<table class=\"birthdays\">\r\n"
                "<colgroup><col><col></colgroup>\r\n"
                "<thead><tr class=\"running\"><th colspan=\"2\"><bdi>Stonefield Branch</bdi>: May</th></tr>\r\n"
                "<tr><th>Day</th><th>Name</th></tr></thead>\r\n"
                "<tbody>\r\n"
                "<tr><td>20</td><td><bdi>Beatrice Quill</bdi></td></tr>\r\n"
                "</tbody>\r\n"
                "</table>\r\n"
                "</div>\r\n"
                "<div class=\"keep\">\r\n"
                "<h3>June</h3>\r\n"
                "<table class=\"birthdays\">\r\n"
                "<colgroup><col><col></colgroup>\r\n"
                "<thead><tr class=\"running\"><th colspan=\"2\"><bdi>Stonefield Branch</bdi>: June</th></tr>\r\n"
                "<tr><th>Day</th><th>Name</th></tr></thead>\r\n"
                "<tbody>\r\n"
                "<tr><td>6</td><td><bdi>Hannah Brightwater</bdi></td></tr>\r\n"
                "</tbody>\r\n"
                "</table>\r\n"
                "</div>\r\n"
                "<div class=\"keep\">\r\n"
                "<h3>July</h3>\r\n"
                "<p class=\"note\">No birthdays.</p>\r\n"
                "</div>\r\n"
                "<div class=\"keep\">\r\n"
                "<h3>August</h3>\r\n"
                "<table class=\"birthdays\">\r\n"
                "<colgroup><col><col></colgroup>\r\n"
                "<thead><tr class=\"running\"><th colspan=\"2\"><bdi>Stonefield Branch</bdi>: August</th></tr>\r\n"
                "<tr><th>Day</th><th>Name</th></tr></thead>\r\n"
                "<tbody>\r\n"
                "<tr><td>15</td><td><bdi>Owen Ashgrove</bdi></td></tr>\r\n"
                "<tr><td>17</td><td><bdi>Pieter van Houten</bdi></td></tr>\r\n"
                "</tbody>\r\n"
                "</table>\r\n"
                "</div>\r\n"
                "<div class=\"keep\">\r\n"
                "<h3>September</h3>\r\n"
                "<p class=\"note\">No birthdays.</p>\r\n"
                "</div>\r\n"
                "<div class=\"keep\">\r\n"
                "<h3>October</h3>\r\n"
                "<p class=\"note\">No birthdays.</p>\r\n"
                "</div>\r\n"
                "<div class=\"keep\">\r\n"
                "<h3>November</h3>\r\n"
                "<table class=\"birthdays\">\r\n"
                "<colgroup><col><col></colgroup>\r\n"
                "<thead><tr class=\"running\"><th colspan=\"2\"><bdi>Stonefield Branch</bdi>: November</th></tr>\r\n"
                "<tr><th>Day</th><th>Name</th></tr></thead>\r\n"
                "<tbody>\r\n"
                "<tr><td>11</td><td><bdi>Grace Ashgrove</bdi></td></tr>\r\n"
                "</tbody>\r\n"
                "</table>\r\n"
                "</div>\r\n"
                "<div class=\"keep\">\r\n"
                "<h3>December</h3>\r\n"
                "<p class=\"note\">No birthdays.</p>\r\n"
                "</div>\r\n"
                "</section>\r\n"
                "</body>\r\n"
                "</html>\r\n");
  // A unit shows home teaching, visiting teaching and the households without home teachers, and
  // leaves out a part with nothing in it: Stonefield Branch has only the last. Of Millbrook Ward's
  // seven households, three are on a home teaching route and the other four are in that last
  // table. Dunmore has no address or phone, so its cells stay but are empty. A teacher may come
  // from the other unit, as Ashgrove does. The assignment to household 199 has no match and goes
  // to a section of its own after the units, with its number and position.
  EXPECT_EQ(
      body("ROLLCRDT.HTM"),
      head("Teaching routes") +
          "<h2><bdi>Millbrook Ward</bdi></h2>\r\n"
          "<div class=\"keep\">\r\n"
          "<h3 class=\"kind\">Home teaching</h3>\r\n"
          "<h3><bdi>Abernathy, Thomas Lee</bdi></h3>\r\n"
          "<table class=\"route\">\r\n"
          "<colgroup><col><col><col><col></colgroup>\r\n"
          "<thead><tr class=\"running\"><th colspan=\"4\"><bdi>Millbrook Ward</bdi></th></tr>\r\n"
          "<tr><th>Household</th><th>Address</th><th>Phone</th><th>Members</th></tr></thead>\r\n"
          "<tbody>\r\n"
          "<tr><td><bdi>O&#39;Connell, Patrick &amp; Maeve</bdi></td><td><bdi>40 Harbor View</bdi><br><bdi>Millbrook, "
          "ST <span class=\"nowrap\">99004</span></bdi></td><td "
          "class=\"nowrap\"><bdi>555-0177</bdi></td><td><bdi>Patrick</bdi></td></tr>\r\n"
          "</tbody>\r\n"
          "</table>\r\n"
          "</div>\r\n"
          "<div class=\"keep\">\r\n"
          "<h3><bdi>Brightwater, Samuel</bdi> &amp; <bdi>Castellan, Marco</bdi></h3>\r\n"
          "<table class=\"route\">\r\n"
          "<colgroup><col><col><col><col></colgroup>\r\n"
          "<thead><tr class=\"running\"><th colspan=\"4\"><bdi>Millbrook Ward</bdi></th></tr>\r\n"
          "<tr><th>Household</th><th>Address</th><th>Phone</th><th>Members</th></tr></thead>\r\n"
          "<tbody>\r\n"
          "<tr><td><bdi>Abernathy, Thomas Lee &amp; Clara</bdi></td><td><bdi>14 Larkspur Lane</bdi><br><bdi>Millbrook, "
          "ST <span class=\"nowrap\">99001</span></bdi></td><td "
          "class=\"nowrap\"><bdi>555-0141</bdi></td><td><bdi>Thomas Lee</bdi></td></tr>\r\n"
          "</tbody>\r\n"
          "</table>\r\n"
          "</div>\r\n"
          "<div class=\"keep\">\r\n"
          "<h3><bdi>Oakridge, Henry</bdi> &amp; <bdi>Ashgrove, Daniel</bdi></h3>\r\n"
          "<table class=\"route\">\r\n"
          "<colgroup><col><col><col><col></colgroup>\r\n"
          "<thead><tr class=\"running\"><th colspan=\"4\"><bdi>Millbrook Ward</bdi></th></tr>\r\n"
          "<tr><th>Household</th><th>Address</th><th>Phone</th><th>Members</th></tr></thead>\r\n"
          "<tbody>\r\n"
          "<tr><td><bdi>Brightwater, Samuel</bdi></td><td><bdi>3 Quarry Road</bdi><br><bdi>Millbrook, ST <span "
          "class=\"nowrap\">99001</span></bdi></td><td "
          "class=\"nowrap\"><bdi>555-0102</bdi></td><td><bdi>Samuel</bdi></td></tr>\r\n"
          "</tbody>\r\n"
          "</table>\r\n"
          "</div>\r\n"
          "<div class=\"keep\">\r\n"
          "<h3 class=\"kind\">Visiting teaching</h3>\r\n"
          "<h3><bdi>Abernathy, Clara</bdi></h3>\r\n"
          "<table class=\"route\">\r\n"
          "<colgroup><col><col><col><col></colgroup>\r\n"
          "<thead><tr class=\"running\"><th colspan=\"4\"><bdi>Millbrook Ward</bdi></th></tr>\r\n"
          "<tr><th>Household</th><th>Address</th><th>Phone</th><th>Members</th></tr></thead>\r\n"
          "<tbody>\r\n"
          "<tr><td><bdi>Dunmore, Ruth</bdi></td><td></td><td class=\"nowrap\"></td><td><bdi>Ruth</bdi></td></tr>\r\n"
          "</tbody>\r\n"
          "</table>\r\n"
          "</div>\r\n"
          "<div class=\"keep\">\r\n"
          "<h3><bdi>O&#39;Connell, Maeve</bdi> &amp; <bdi>Everly, Nora</bdi></h3>\r\n"
          "<table class=\"route\">\r\n"
          "<colgroup><col><col><col><col></colgroup>\r\n"
          "<thead><tr class=\"running\"><th colspan=\"4\"><bdi>Millbrook Ward</bdi></th></tr>\r\n"
          "<tr><th>Household</th><th>Address</th><th>Phone</th><th>Members</th></tr></thead>\r\n"
          "<tbody>\r\n"
          "<tr><td><bdi>Abernathy, Thomas Lee &amp; Clara</bdi></td><td><bdi>14 Larkspur Lane</bdi><br><bdi>Millbrook, "
          "ST <span class=\"nowrap\">99001</span></bdi></td><td "
          "class=\"nowrap\"><bdi>555-0141</bdi></td><td><bdi>Clara</bdi></td></tr>\r\n"
          "</tbody>\r\n"
          "</table>\r\n"
          "</div>\r\n"
          "<div class=\"keep\">\r\n"
          "<h3 class=\"kind\">Households without home teachers</h3>\r\n"
          "<table class=\"households\">\r\n"
          "<colgroup><col><col><col></colgroup>\r\n"
          "<thead><tr class=\"running\"><th colspan=\"3\"><bdi>Millbrook Ward</bdi></th></tr>\r\n"
          "<tr><th>Household</th><th>Address</th><th>Phone</th></tr></thead>\r\n"
          "<tbody>\r\n"
          "<tr><td><bdi>Castellan, Marco &amp; Ines</bdi></td><td><bdi>88 Orchard Court</bdi><br><bdi>Millbrook, ST "
          "<span class=\"nowrap\">99002</span></bdi></td><td class=\"nowrap\"><bdi>555-0133</bdi></td></tr>\r\n"
          "<tr><td><bdi>Dunmore, Ruth</bdi></td><td></td><td class=\"nowrap\"></td></tr>\r\n"
          "<tr><td><bdi>Everly, Nora</bdi></td><td><bdi>251 Hollow Way</bdi><br><bdi>Millbrook, ST <span "
          "class=\"nowrap\">99003</span></bdi></td><td class=\"nowrap\"><bdi>555-0155</bdi></td></tr>\r\n"
          "<tr><td><bdi>Oakridge, Henry &amp; Alice</bdi></td><td><bdi>12 Aspen Circle</bdi><br><bdi>Millbrook, ST "
          "<span class=\"nowrap\">99002</span></bdi></td><td class=\"nowrap\"><bdi>555-0188</bdi></td></tr>\r\n"
          "</tbody>\r\n"
          "</table>\r\n"
          "</div>\r\n"
          "</section>\r\n"
          "<section style=\"page: s1\">\r\n"
          "<h2><bdi>Stonefield Branch</bdi></h2>\r\n"
          "<div class=\"keep\">\r\n"
          "<h3 class=\"kind\">Households without home teachers</h3>\r\n"
          "<table class=\"households\">\r\n"
          "<colgroup><col><col><col></colgroup>\r\n"
          "<thead><tr class=\"running\"><th colspan=\"3\"><bdi>Stonefield Branch</bdi></th></tr>\r\n"
          "<tr><th>Household</th><th>Address</th><th>Phone</th></tr></thead>\r\n"
          "<tbody>\r\n"
          "<tr><td><bdi>Ashgrove, Daniel &amp; Grace</bdi></td><td><bdi>2 Birch Row</bdi><br><bdi>Stonefield, ST <span "
          "class=\"nowrap\">99010</span></bdi></td><td class=\"nowrap\"><bdi>555-0111</bdi></td></tr>\r\n"
          "<tr><td><bdi>Brightwater, Hannah</bdi></td><td><bdi>61 Weir Lane</bdi><br><bdi>Stonefield, ST <span "
          "class=\"nowrap\">99012</span></bdi></td><td class=\"nowrap\"><bdi>555-0162</bdi></td></tr>\r\n"
          "<tr><td><bdi>Quill, Beatrice</bdi></td><td><bdi>5 Pine Hill Road</bdi><br><bdi>Stonefield, ST <span "
          "class=\"nowrap\">99010</span></bdi></td><td class=\"nowrap\"><bdi>555-0199</bdi></td></tr>\r\n"
          "<tr><td><bdi>van Houten, Pieter &amp; Sanne</bdi></td><td><bdi>19 Canal Street</bdi><br><bdi>Stonefield, ST "
          "<span class=\"nowrap\">99011</span></bdi></td><td class=\"nowrap\"><bdi>555-0110</bdi></td></tr>\r\n"
          "</tbody>\r\n"
          "</table>\r\n"
          "</div>\r\n"
          "</section>\r\n"
          "<section style=\"page: s2\">\r\n"
          "<h2><bdi>Assignments not matched to a member</bdi></h2>\r\n"
          "<table class=\"unmatched\">\r\n"
          "<colgroup><col><col><col><col></colgroup>\r\n"
          "<thead><tr class=\"running\"><th colspan=\"4\"><bdi>Assignments not matched to a member</bdi></th></tr>\r\n"
          "<tr><th>Kind</th><th>Teachers</th><th>Household number</th><th>Position</th></tr></thead>\r\n"
          "<tbody>\r\n"
          "<tr><td><bdi>H</bdi></td><td><bdi>Castellan, Marco</bdi> &amp; <bdi>Oakridge, "
          "Henry</bdi></td><td>199</td><td>1</td></tr>\r\n"
          "</tbody>\r\n"
          "</table>\r\n"
          "</section>\r\n"
          "</body>\r\n"
          "</html>\r\n");
}

}  // namespace
}  // namespace rollcard
