#include "driver/options.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_util.h"

namespace rollcard {
namespace {

std::string Usage() {
  test::StringConsole console;
  PrintUsage(console);
  return console.text();
}

TEST(OptionsTest, UsageTextNamesTheProgramAndItsThreeOptions) {
  const std::string usage = Usage();
  EXPECT_TRUE(usage.starts_with("\nROLLCARD v" ROLLCARD_VERSION " - An LDS membership list processing utility.\n"));
  EXPECT_NE(usage.find("\n\nSupports Ward MIS and Stake MIS.\nRequires output file MEMOUT.DAT from MIS.\n"
                       "Optionally uses ORGOUT.DAT and HTVTOUT.DAT.\n\n"
                       "With the DAT files in the current directory, run ROLLCARD.\n\nUsage:\n"
                       "  ROLLCARD [/!] [/xc] [/xt]\n\n  Options:\n  /! -- Include sensitive information\n"
                       "  /xc -- Exclude callings information\n  /xt -- Exclude teachers information\n\n"),
            std::string::npos);
}

TEST(OptionsTest, ArgumentsActInOrderAndLaterOnesOverride) {
  struct Case {
    std::vector<std::string> args;
    ReportType report;
    std::string path;
    bool sensitive, callings, teachers;
  } cases[] = {
      {{}, ReportType::ContactList, "ROLLCARD.CSV", false, true, true},
      {{"/!"}, ReportType::ContactList, "ROLLCARD.CSV", true, true, true},
      {{"/!!"}, ReportType::ContactList, "ROLLCARD.CSV", true, true, true},
      {{"/f"}, ReportType::FamilyReport, "ROLLCRDF.TXT", false, false, false},
      {{"/Files"}, ReportType::FamilyReport, "ROLLCRDF.TXT", false, false, false},
      {{"/P"}, ReportType::PhoneList, "ROLLCRDP.TXT", false, false, false},
      {{"/f", "/p"}, ReportType::PhoneList, "ROLLCRDP.TXT", false, false, false},
      {{"/p", "/f"}, ReportType::FamilyReport, "ROLLCRDF.TXT", false, false, false},
      {{"/p", "/c"}, ReportType::ContactList, "ROLLCARD.CSV", false, false, false},  // /c switches nothing back
      {{"/xc"}, ReportType::ContactList, "ROLLCARD.CSV", false, false, true},
      {{"/xcallings"}, ReportType::ContactList, "ROLLCARD.CSV", false, false, true},
      {{"/XT"}, ReportType::ContactList, "ROLLCARD.CSV", false, true, false},
      {{"/xT", "/Xc", "/!", "/C"}, ReportType::ContactList, "ROLLCARD.CSV", true, false, false},
      {{"/d"}, ReportType::MemberDirectory, "ROLLCRDD.HTM", false, false, false},
      {{"/Directory", "/!"}, ReportType::MemberDirectory, "ROLLCRDD.HTM", true, false, false},
      {{"/d", "/c"}, ReportType::ContactList, "ROLLCARD.CSV", false, false, false},
      {{"/v", "/d"}, ReportType::MemberDirectory, "ROLLCRDD.HTM", false, false, false},
      {{"/b"}, ReportType::BirthdayList, "ROLLCRDB.HTM", false, false, false},
      {{"/Birthdays", "/!"}, ReportType::BirthdayList, "ROLLCRDB.HTM", true, false, false},
      {{"/o"}, ReportType::CallingsList, "ROLLCRDO.HTM", false, true, false},
      {{"/xc", "/O"}, ReportType::CallingsList, "ROLLCRDO.HTM", false, false, false},
      {{"/t"}, ReportType::TeachingRoutes, "ROLLCRDT.HTM", false, false, true},
      {{"/T", "/xt"}, ReportType::TeachingRoutes, "ROLLCRDT.HTM", false, false, false},
      {{"/o", "/t"}, ReportType::TeachingRoutes, "ROLLCRDT.HTM", false, false, false},
      // The change report reads callings and teachers as /c does: it switches nothing back on.
      {{"/m"}, ReportType::ChangeReport, "ROLLCRDM.HTM", false, true, true},
      {{"/Monthly", "/!", "/xt"}, ReportType::ChangeReport, "ROLLCRDM.HTM", true, true, false},
      {{"/f", "/m"}, ReportType::ChangeReport, "ROLLCRDM.HTM", false, false, false},
      {{"/m", "/d"}, ReportType::MemberDirectory, "ROLLCRDD.HTM", false, false, false},
      // The member spreadsheet too.
      {{"/s"}, ReportType::MemberSpreadsheet, "ROLLCRDS.XLSX", false, true, true},
      {{"/Spreadsheet", "/!", "/xc"}, ReportType::MemberSpreadsheet, "ROLLCRDS.XLSX", true, false, true},
      {{"/xt", "/S"}, ReportType::MemberSpreadsheet, "ROLLCRDS.XLSX", false, true, false},
      {{"/p", "/s"}, ReportType::MemberSpreadsheet, "ROLLCRDS.XLSX", false, false, false},
      {{"/s", "/c"}, ReportType::ContactList, "ROLLCARD.CSV", false, true, true},
      {{"/l"}, ReportType::MailingLabels, "ROLLCRDL.HTM", false, false, false},
      {{"/Labels", "/!"}, ReportType::MailingLabels, "ROLLCRDL.HTM", true, false, false},
      {{"/l", "/c"}, ReportType::ContactList, "ROLLCARD.CSV", false, false, false},
  };
  for (const Case& c : cases) {
    Options options;
    test::StringConsole console;
    ASSERT_TRUE(ParseOptions(c.args, options, console));
    EXPECT_EQ(console.text(), "");
    EXPECT_EQ(options.reportType, c.report);
    EXPECT_EQ(options.outputPath, c.path);
    EXPECT_EQ(options.includeSensitive, c.sensitive);
    EXPECT_EQ(options.readCallings, c.callings);
    EXPECT_EQ(options.readTeachers, c.teachers);
    EXPECT_EQ(options.membershipPath, "MEMOUT.DAT");
  }
}

// /a is a report option like the others: the last one wins, and it switches nothing back on.
TEST(OptionsTest, AllReportsIsAReportOptionLikeTheOthers) {
  struct Case {
    std::vector<std::string> args;
    bool all;
    std::string path;
    bool callings, teachers;
  } cases[] = {
      {{"/a"}, true, "ROLLCARD.HTM", true, true},          {{"/All", "/!", "/xc"}, true, "ROLLCARD.HTM", false, true},
      {{"/a", "/f"}, false, "ROLLCRDF.TXT", false, false}, {{"/o", "/A"}, true, "ROLLCARD.HTM", true, false},
      {{"/a", "/xt"}, true, "ROLLCARD.HTM", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    Options options;
    test::StringConsole console;
    ASSERT_TRUE(ParseOptions(c.args, options, console));
    EXPECT_EQ(console.text(), "");
    EXPECT_EQ(options.allReports, c.all);
    EXPECT_EQ(options.outputPath, c.path);
    EXPECT_EQ(options.readCallings, c.callings);
    EXPECT_EQ(options.readTeachers, c.teachers);
  }
}

// The folder to work in stands anywhere among the options, which keep their rules; there is one at most, and /n
// acts like any option.
TEST(OptionsTest, FolderArgumentStandsAnywhereAndOnlyOnce) {
  test::TempDir dir;
  std::filesystem::create_directory(dir.File("ward"));
  std::filesystem::create_directory(dir.File("other"));
  dir.Write("ward/MEMOUT.DAT", "");
  test::ScopedCwd cwd(dir.path());
  struct Case {
    std::vector<std::string> args;
    bool goesOn;
    std::string output;
    std::optional<std::string> folder;
    ReportType report;
    bool neverWait;
  } cases[] = {
      {{"ward"}, true, "", "ward", ReportType::ContactList, false},
      {{"/f", "ward", "/n"}, true, "", "ward", ReportType::FamilyReport, true},
      {{"/n", "/p", "ward/MEMOUT.DAT"}, true, "", "ward", ReportType::PhoneList, true},
      {{"/No", "/v"}, true, "", std::nullopt, ReportType::AddressBook, true},
      {{"/N"}, true, "", std::nullopt, ReportType::ContactList, true},
      {{"ward", "other", "/n"}, false, "Unknown parameter [other]\n" + Usage(), "ward", ReportType::ContactList, false},
      {{"ward", "ward"}, false, "Unknown parameter [ward]\n" + Usage(), "ward", ReportType::ContactList, false},
      {{"/n", "missing", "ward"},
       false,
       "Unknown parameter [missing]\n" + Usage(),
       std::nullopt,
       ReportType::ContactList,
       true},
      {{"ward", "/?"}, false, Usage(), "ward", ReportType::ContactList, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    Options options;
    test::StringConsole console;
    EXPECT_EQ(ParseOptions(c.args, options, console), c.goesOn);
    EXPECT_EQ(console.text(), c.output);
    EXPECT_EQ(options.workFolder, c.folder);
    EXPECT_EQ(options.reportType, c.report);
    EXPECT_EQ(options.neverWait, c.neverWait);
  }
}

TEST(OptionsTest, UsageRequestAndUnknownArgumentsEndTheRun) {
  struct Case {
    std::vector<std::string> args;
    std::string output;
  } cases[] = {
      {{"/?"}, Usage()},
      {{"/h"}, Usage()},
      {{"/Help", "/zz"}, Usage()},  // nothing after the request is read
      {{"/?", "/zz"}, Usage()},
      {{"/f", "/zz"}, "Unknown parameter [/zz]\n" + Usage()},
      {{"/zz", "/?"}, "Unknown parameter [/zz]\n" + Usage()},
      {{"/x"}, "Unknown parameter [/x]\n" + Usage()},
      {{"/xz"}, "Unknown parameter [/xz]\n" + Usage()},
      {{"/"}, "Unknown parameter [/]\n" + Usage()},
      {{"-f"}, "Unknown parameter [-f]\n" + Usage()},
      {{""}, "Unknown parameter []\n" + Usage()},
      {{"f"}, "Unknown parameter [f]\n" + Usage()},
  };
  for (const Case& c : cases) {
    Options options;
    test::StringConsole console;
    EXPECT_FALSE(ParseOptions(c.args, options, console)) << c.args[0];
    EXPECT_EQ(console.text(), c.output) << c.args[0];
  }
}

}  // namespace
}  // namespace rollcard
