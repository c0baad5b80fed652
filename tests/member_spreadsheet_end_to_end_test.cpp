// The member spreadsheet run as the built binary: its option rules, its console, its file's mode, and what a
// failed write leaves, a disk that fills while the library writes included.
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_util.h"

namespace rollcard {
namespace {

const std::string kCsvLine = "Writing comma separated values (Pilot) report to: [ROLLCARD.CSV]...";
const std::string kXlsxLine = "Writing member spreadsheet (Excel) report to: [ROLLCRDS.XLSX]...";

// The console of a contact list run with the spreadsheet's announcement in place of the contact list's, and
// `end` in place of its last "done.\n".
std::string AsSpreadsheet(std::string output, const std::string& end = "done.\n") {
  output.replace(output.find(kCsvLine), kCsvLine.size(), kXlsxLine);
  return output.replace(output.rfind("done.\n"), 6, end);
}

int ModeOf(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
}

TEST(MemberSpreadsheetEndToEndTest, OptionRulesConsoleAndModes) {
  test::TempDir dir;
  test::CopyExamples(dir);
  const test::RunResult contact = test::RunBinary(dir.path(), {});
  ASSERT_EQ(contact.status, 0);
  const test::RunResult sheet = test::RunBinary(dir.path(), {"/s"}, {.umask = 022});
  EXPECT_EQ(sheet.status, 0);
  EXPECT_EQ(sheet.output, AsSpreadsheet(contact.output));
  const std::string plain = dir.Read("ROLLCRDS.XLSX");
  EXPECT_TRUE(plain.starts_with("PK\x03\x04"));
  EXPECT_EQ(ModeOf(dir.File("ROLLCRDS.XLSX")), 0644);
  // The same export the same day: the same bytes.
  EXPECT_EQ(test::RunBinary(dir.path(), {"/S"}).status, 0);
  EXPECT_EQ(dir.Read("ROLLCRDS.XLSX"), plain);

  struct Case {
    std::vector<std::string> args;
    std::string report;
    bool callings, teachers;
  } cases[] = {
      {{"/spreadsheet"}, "ROLLCRDS.XLSX", true, true},
      {{"/f", "/s"}, "ROLLCRDS.XLSX", false, false},  // like /c, /s switches nothing back on
      {{"/s", "/xc"}, "ROLLCRDS.XLSX", false, true},
      {{"/xt", "/s"}, "ROLLCRDS.XLSX", true, false},
      {{"/s", "/p"}, "ROLLCRDP.TXT", false, false},
      {{"/s", "/c"}, "ROLLCARD.CSV", true, true},
  };
  const char* reports[] = {"ROLLCARD.CSV", "ROLLCRDS.XLSX", "ROLLCRDP.TXT"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    for (const char* report : reports) std::remove(dir.File(report).c_str());
    const test::RunResult result = test::RunBinary(dir.path(), c.args);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output.find("Processing callings") != std::string::npos, c.callings);
    EXPECT_EQ(result.output.find("Processing teachers") != std::string::npos, c.teachers);
    for (const char* report : reports) EXPECT_EQ(dir.Exists(report), report == c.report) << report;
  }

  // /! adds the sensitive columns, and the file is its owner's alone, whatever the umask.
  const test::RunResult sensitive = test::RunBinary(dir.path(), {"/!", "/s"}, {.umask = 0});
  EXPECT_EQ(sensitive.status, 0);
  EXPECT_EQ(sensitive.output, AsSpreadsheet(contact.output));
  EXPECT_NE(dir.Read("ROLLCRDS.XLSX"), plain);
  EXPECT_EQ(ModeOf(dir.File("ROLLCRDS.XLSX")), 0600);
  EXPECT_EQ(test::HiddenFiles(dir), std::vector<std::string>{});
}

TEST(MemberSpreadsheetEndToEndTest, FailedWriteKeepsLastMonthsWorkbook) {
  test::TempDir dir;
  test::CopyExamples(dir);
  const test::RunResult contact = test::RunBinary(dir.path(), {});
  ASSERT_EQ(test::RunBinary(dir.path(), {"/s"}).status, 0);
  const std::string lastMonth = dir.Read("ROLLCRDS.XLSX");
  const test::RunResult failed = test::RunBinary(dir.path(), {"/s", "/!"}, {.fileSizeLimit = 4096});
  EXPECT_EQ(failed.status, EFBIG);
  EXPECT_EQ(failed.output, AsSpreadsheet(contact.output, test::WriteError("ROLLCRDS.XLSX", EFBIG)));
  EXPECT_EQ(dir.Read("ROLLCRDS.XLSX"), lastMonth);
  EXPECT_EQ(test::HiddenFiles(dir), std::vector<std::string>{});
}

// A small file system of its own whose space runs out while the library writes the rows and the workbook.
// Only root may make one.
TEST(MemberSpreadsheetEndToEndTest, DiskThatFillsWhileTheLibraryWrites) {
  test::TempDir dir;
  if (geteuid() != 0 || std::system(("mount -t tmpfs -o size=1m tmpfs " + dir.path() + " 2>/dev/null").c_str()) != 0) {
    GTEST_SKIP() << "cannot mount a file system of its own here";
  }
  struct Unmount {
    std::string path;
    ~Unmount() { std::system(("umount " + path).c_str()); }
  } unmount{dir.path()};
  test::CopyExamples(dir);
  const test::RunResult contact = test::RunBinary(dir.path(), {});
  ASSERT_EQ(contact.status, 0);
  dir.Write("ROLLCRDS.XLSX", "last month's workbook");
  // All but 4 kB taken: far less than the rows' XML and the workbook need.
  struct statvfs space {};
  ASSERT_EQ(statvfs(dir.path().c_str(), &space), 0);
  const auto free = static_cast<std::size_t>(space.f_bavail) * space.f_frsize;
  ASSERT_GT(free, 8192U);
  dir.Write("filler", std::string(free - 4096, 'x'));

  const test::RunResult full = test::RunBinary(dir.path(), {"/s"});
  EXPECT_EQ(full.status, ENOSPC);
  EXPECT_EQ(full.output, AsSpreadsheet(contact.output, test::WriteError("ROLLCRDS.XLSX", ENOSPC)));
  EXPECT_EQ(dir.Read("ROLLCRDS.XLSX"), "last month's workbook");
  EXPECT_EQ(test::HiddenFiles(dir), std::vector<std::string>{});
}

}  // namespace
}  // namespace rollcard
