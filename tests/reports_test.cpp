#include "driver/reports.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/all_reports.h"
#include "driver/run.h"
#include "platform/files.h"
#include "test_util.h"

namespace rollcard {
namespace {

// Every row of the table, in its order: the option, the file, the console's title and what it reads.
TEST(ReportsTest, EveryRowNamesItsOptionFileTitleAndInputs) {
  struct Row {
    char letter;
    ReportType type;
    std::string path;
    std::string title;
    bool callings, teachers, withheld, settings, kept;
  } rows[] = {
      {'c', ReportType::ContactList, "ROLLCARD.CSV", "comma separated values (Pilot)", true, true, false, false, false},
      {'f', ReportType::FamilyReport, "ROLLCRDF.TXT", "family", false, false, false, false, false},
      {'p', ReportType::PhoneList, "ROLLCRDP.TXT", "phone list", false, false, false, false, false},
      {'v', ReportType::AddressBook, "ROLLCARD.VCF", "address book (vCard)", true, true, false, false, false},
      {'s', ReportType::MemberSpreadsheet, "ROLLCRDS.XLSX", "member spreadsheet (Excel)", true, true, false, false,
       false},
      {'d', ReportType::MemberDirectory, "ROLLCRDD.HTM", "member directory (HTML)", false, false, true, true, false},
      {'b', ReportType::BirthdayList, "ROLLCRDB.HTM", "birthday list (HTML)", false, false, true, true, false},
      {'o', ReportType::CallingsList, "ROLLCRDO.HTM", "callings list (HTML)", true, false, true, true, false},
      {'t', ReportType::TeachingRoutes, "ROLLCRDT.HTM", "teaching routes (HTML)", false, true, true, true, false},
      {'l', ReportType::MailingLabels, "ROLLCRDL.HTM", "mailing labels (HTML)", false, false, false, true, false},
      {'m', ReportType::ChangeReport, "ROLLCRDM.HTM", "change report (HTML)", true, true, true, true, true},
  };
  ASSERT_EQ(Reports().size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    const Report& report = Reports()[i];
    SCOPED_TRACE(row.path);
    EXPECT_EQ(report.letter, row.letter);
    EXPECT_EQ(report.type, row.type);
    EXPECT_EQ(report.path, row.path);
    EXPECT_EQ(report.title, row.title);
    EXPECT_EQ(report.readsCallings, row.callings);
    EXPECT_EQ(report.readsTeachers, row.teachers);
    EXPECT_EQ(report.readsWithheld, row.withheld);
    EXPECT_EQ(report.readsSettings, row.settings);
    EXPECT_EQ(report.readsKept, row.kept);
    EXPECT_EQ(&FindReport(row.type), &report);
    EXPECT_FALSE(report.name.empty() || report.purpose.empty() || report.use.empty());
    EXPECT_NE(report.write, nullptr);
    EXPECT_NE(row.path, kContentsPath);

    // The title is the one its writer announces, and the option writes the row's file.
    test::TempDir dir;
    test::CopyExamples(dir);
    test::ScopedCwd cwd(dir.path());
    test::StringConsole console;
    ASSERT_EQ(rollcard::Run({std::string("/") + row.letter}, console, SystemFiles(), test::kRunDate), 0);
    EXPECT_NE(console.text().find("Writing " + row.title + " report to: [" + row.path + "]..."), std::string::npos);
    EXPECT_TRUE(dir.Exists(row.path));
  }
}

// The reports of a month: the sample ward with an export kept before a phone changed, and a withheld household.
void MonthFolder(const test::TempDir& dir) {
  test::CopyExamples(dir);
  {
    test::ScopedCwd cwd(dir.path());
    test::StringConsole console;
    ASSERT_EQ(rollcard::Run({"/m"}, console, SystemFiles(), test::kRunDate), 0);
  }
  std::string members = dir.Read("MEMOUT.DAT");
  const std::size_t phone = members.find("555-01");
  ASSERT_NE(phone, std::string::npos);
  members.replace(phone, 6, "555-09");
  dir.Write("MEMOUT.DAT", members);
  std::filesystem::remove(dir.File("ROLLCRDM.HTM"));
  dir.Write("WITHHELD.TXT", "# asked to be left out\n102\nnot a number\n");
}

struct AllRun {
  std::string console;
  int status;
  std::vector<std::string> files;  // every report, then the contents page
};

AllRun RunAll(std::size_t threads, const std::vector<std::string>& args,
              const std::function<void(const test::TempDir&)>& change = {}) {
  test::TempDir dir;
  MonthFolder(dir);
  if (change) change(dir);
  SetReportThreadsForTests(threads);
  test::ScopedCwd cwd(dir.path());
  test::StringConsole console;
  AllRun run{{}, rollcard::Run(args, console, SystemFiles(), test::kRunDate), {}};
  SetReportThreadsForTests(0);
  run.console = console.text();
  for (const Report& report : Reports()) run.files.push_back(dir.Read(report.path));
  run.files.push_back(dir.Read(kContentsPath));
  return run;
}

// The console tells each report in the table's order, its spinner running on, whichever finishes first: the
// same bytes on one thread and on many, and the same reports.
TEST(ReportsTest, EveryReportTellsTheSameOnOneThreadAndOnMany) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"/a"}, {"/a", "/!", "/xt"}}) {
    SCOPED_TRACE(args.size());
    const AllRun one = RunAll(1, args);
    EXPECT_EQ(one.status, 0);
    EXPECT_NE(one.console.find("  2 households withheld\n"), std::string::npos) << one.console;
    EXPECT_TRUE(one.console.ends_with("Writing contents (HTML) report to: [ROLLCARD.HTM]...done.\n"));
    for (std::size_t threads : {2, 9, 16}) {
      const AllRun many = RunAll(threads, args);
      EXPECT_EQ(many.console, one.console) << threads;
      EXPECT_EQ(many.status, one.status);
      EXPECT_EQ(many.files, one.files) << threads;
    }
  }
}

// /m reads the kept export beside the current one when there are threads for it, one after the other when not:
// what reading it says is told where it always was, after the current export, and nothing else differs, also
// when a kept export cannot be read, when ROLLPREV holds what is left alone, when ROLLCARD.INI chooses a unit and
// has a line to tell, and when the current export cannot.
TEST(ReportsTest, KeptExportReadBesideTellsTheSame) {
  namespace fs = std::filesystem;
  const auto kept = [](const test::TempDir& dir) { return fs::directory_iterator(dir.File("ROLLPREV"))->path(); };
  const struct Case {
    const char* name;
    std::function<void(const test::TempDir&)> change;
    const char* said;  // a line the run says
  } cases[] = {
      {"compared", {}, "Comparing with the export kept in [ROLLPREV/"},
      {"broken and left alone",
       [&](const test::TempDir& dir) {
         fs::remove(kept(dir) / "ORGOUT.DAT");
         fs::create_directories(dir.File("ROLLPREV/notes"));
       },
       "  Ignored [ROLLPREV/notes]: not named after a day\n"},
      {"kept export unreadable", [&](const test::TempDir& dir) { fs::remove(kept(dir) / "MEMOUT.DAT"); },
       "No earlier export kept here could be read; this one is kept for next time.\n"},
      {"one unit chosen", [](const test::TempDir& dir) { dir.Write("ROLLCARD.INI", "units = 1234\r\nunits = x\r\n"); },
       "  Ignored line 2 of ROLLCARD.INI: [units = x]\n"},
      {"no membership file", [](const test::TempDir& dir) { fs::remove(dir.File("MEMOUT.DAT")); },
       "Error opening file MEMOUT.DAT"},
  };
  for (const std::vector<std::string>& args : {std::vector<std::string>{"/m"}, {"/a"}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(args[0] + ", " + c.name);
      const AllRun after = RunAll(1, args, c.change);
      EXPECT_NE(after.console.find(c.said), std::string::npos) << after.console;
      const AllRun beside = RunAll(4, args, c.change);
      EXPECT_EQ(beside.console, after.console);
      EXPECT_EQ(beside.status, after.status);
      EXPECT_EQ(beside.files, after.files);
    }
  }
}

// The writers start longest first, the spreadsheet before all, and every report starts once.
TEST(ReportsTest, EveryReportStartsOnceTheSpreadsheetFirst) {
  const std::vector<std::size_t> order = StartOrder();
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(Reports()[order[0]].type, ReportType::MemberSpreadsheet);
  std::vector<std::size_t> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  std::vector<std::size_t> every(Reports().size());
  std::iota(every.begin(), every.end(), 0);
  EXPECT_EQ(sorted, every);
}

}  // namespace
}  // namespace rollcard
