// The change report through the built binary: the monthly routine with its console, its statuses and the modes
// of what it keeps, a report that cannot be written keeping nothing, symbolic links in ROLLPREV, which are
// never followed, and names in it that hold control bytes.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export_files.h"

namespace rollcard {
namespace {

namespace fs = std::filesystem;
using test::Script;

int ModeOf(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

class ChangesTest : public ::testing::Test {
 protected:
  void Export(const std::string& phone, const Date& day) { test::WritePhoneExport(dir, phone, day); }
  test::RunResult Run(const test::RunOptions& options = {}) { return test::RunBinary(dir.path(), {"/m"}, options); }
  test::TempDir dir;
};

// Month by month: the first run keeps the export, a run on the same export says the same again, and a new one
// is compared with the one before; what is kept is its owner's alone, whatever the umask.
TEST_F(ChangesTest, MonthlyRoutine) {
  Export("0101", {2026, 11, 29});
  const std::string first = Script().Reading().Line(test::kNothingKept).Writing().Keeping("2026-11-29").text();
  for (int run = 0; run < 2; ++run) {
    const test::RunResult result = Run({.umask = 0});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, run == 0 ? first : Script().Reading().Line(test::kNothingKept).Writing().text());
  }
  EXPECT_EQ(ModeOf(dir.File("ROLLPREV")), 0700);
  EXPECT_EQ(ModeOf(dir.File("ROLLPREV/2026-11-29")), 0700);
  for (const char* name : {"MEMOUT.DAT", "ORGOUT.DAT", "HTVTOUT.DAT"}) {
    EXPECT_EQ(ModeOf(dir.File("ROLLPREV/2026-11-29/") + name), 0600) << name;
    EXPECT_EQ(dir.Read(std::string("ROLLPREV/2026-11-29/") + name), dir.Read(name)) << name;
  }
  EXPECT_EQ(test::Names(dir.File("ROLLPREV/2026-11-29")),
            (std::vector<std::string>{"HTVTOUT.DAT", "MEMOUT.DAT", "ORGOUT.DAT"}));

  Export("0199", {2026, 12, 20});
  const test::RunResult next = Run();
  EXPECT_EQ(next.status, 0);
  EXPECT_EQ(next.output,
            Script().Reading().Comparing("2026-11-29").Writing(test::kOnePhone).Keeping("2026-12-20").text());
  const std::string report = dir.Read("ROLLCRDM.HTM");
  EXPECT_NE(report.find("<li><span>Phone: <bdi>555-0101</bdi> \xE2\x86\x92 <bdi>555-0199</bdi></span></li>"),
            std::string::npos);
  const test::RunResult again = Run();
  EXPECT_EQ(again.output, Script().Reading().Comparing("2026-11-29").Writing(test::kOnePhone).text());
  EXPECT_EQ(dir.Read("ROLLCRDM.HTM"), report);
  EXPECT_EQ(test::Names(dir.File("ROLLPREV")), (std::vector<std::string>{"2026-11-29", "2026-12-20"}));
  EXPECT_TRUE(test::HiddenFiles(dir).empty());
}

// A report that cannot be written whole keeps nothing: next month compares with what was kept before.
TEST_F(ChangesTest, FailedReportKeepsNothing) {
  Export("0101", {2026, 11, 29});
  ASSERT_EQ(Run().status, 0);
  Export("0199", {2026, 12, 20});
  const test::RunResult result = Run({.fileSizeLimit = 2000});
  EXPECT_EQ(result.status, EFBIG);
  const std::string said = Script().Reading().Comparing("2026-11-29").Writing().text();
  EXPECT_EQ(result.output, said.substr(0, said.rfind("done.")) + test::WriteError("ROLLCRDM.HTM", EFBIG));
  EXPECT_EQ(test::Names(dir.File("ROLLPREV")), std::vector<std::string>{"2026-11-29"});
  EXPECT_TRUE(test::HiddenFiles(dir).empty());
}

// Links in ROLLPREV's place, in its place of a kept export, and in a kept export: told, never followed, never
// removed, and what they lead to is left as it was.
TEST_F(ChangesTest, SymbolicLinksAreNotFollowed) {
  Export("0101", {2026, 11, 29});
  fs::create_directories(dir.File("elsewhere/2026-10-30"));
  test::WriteExport(dir, test::Base(), "elsewhere/2026-10-30/");
  ASSERT_EQ(symlink("elsewhere", dir.File("ROLLPREV").c_str()), 0);
  const std::string why =
      "ROLLPREV is a symbolic link, which is not followed: no earlier export is read, and this one is not kept.\n";
  const test::RunResult linked = Run();
  EXPECT_EQ(linked.status, ENOTDIR);
  EXPECT_EQ(linked.output, Script().Reading().Line(why).Writing().text());
  EXPECT_EQ(test::Names(dir.File("elsewhere")), std::vector<std::string>{"2026-10-30"});

  fs::remove(dir.File("ROLLPREV"));
  fs::create_directories(dir.File("ROLLPREV/2026-11-30"));
  ASSERT_EQ(symlink("../elsewhere/2026-10-30", dir.File("ROLLPREV/2026-11-29").c_str()), 0);
  ASSERT_EQ(symlink("../../MEMOUT.DAT", dir.File("ROLLPREV/2026-11-30/MEMOUT.DAT").c_str()), 0);
  const std::string ignored =
      "  Ignored [ROLLPREV/2026-11-29]: a symbolic link, not followed\n"
      "  Ignored [ROLLPREV/2026-11-30]: it holds [MEMOUT.DAT], which rollcard does not keep\n";
  const test::RunResult inside = Run();
  EXPECT_EQ(inside.status, 0);
  EXPECT_EQ(inside.output,
            Script().Reading().Line(ignored + test::kNothingKept).Writing().Keeping("2026-11-29-2").text());
  EXPECT_EQ(test::Names(dir.File("ROLLPREV")), (std::vector<std::string>{"2026-11-29", "2026-11-29-2", "2026-11-30"}));
  EXPECT_EQ(test::Names(dir.File("elsewhere/2026-10-30")),
            (std::vector<std::string>{"HTVTOUT.DAT", "MEMOUT.DAT", "ORGOUT.DAT"}));
}

// Names in ROLLPREV are quoted on the console with their control bytes shown as "?", so that a folder named to
// retitle the window or clear the screen does neither; the names themselves are left as they are.
TEST_F(ChangesTest, ControlBytesInNamesAreShownAsQuestionMarks) {
  Export("0101", {2026, 11, 29});
  const std::string title = "notes\x1B]0;owned\x07\x1B[2J\x7F\tend";
  fs::create_directories(dir.File("ROLLPREV/" + title));
  fs::create_directories(dir.File("ROLLPREV/2026-11-30"));
  dir.Write("ROLLPREV/2026-11-30/\x1B[31mred\r\n", "");
  const test::RunResult result = Run();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, Script()
                               .Reading()
                               .Line("  Ignored [ROLLPREV/2026-11-30]: it holds [?[31mred??], which rollcard does "
                                     "not keep\n"
                                     "  Ignored [ROLLPREV/notes?]0;owned??[2J?\tend]: not named after a day\n" +
                                     test::kNothingKept)
                               .Writing()
                               .Keeping("2026-11-29")
                               .text());
  EXPECT_EQ(test::Names(dir.File("ROLLPREV")), (std::vector<std::string>{"2026-11-29", "2026-11-30", title}));
}

}  // namespace
}  // namespace rollcard
