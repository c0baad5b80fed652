// The change report through the built binary: the monthly routine with its console, its statuses and the modes
// of what it keeps, a report that cannot be written keeping nothing, symbolic links in ROLLPREV, which are
// never followed, and names in it that hold control bytes.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/run.h"
#include "export_files.h"
#include "fault_folders.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "report/html_page.h"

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

// Month by month: the first run keeps the export, a run on the same export says that only it is kept and keeps
// nothing twice, and a new one is compared with the one before; what is kept is its owner's alone, whatever the
// umask.
TEST_F(ChangesTest, MonthlyRoutine) {
  Export("0101", {2026, 11, 29});
  const std::string only = "Only this export is kept here; the next one will be compared with it.";
  const std::string first = Script().Reading().Line(test::kNothingKept).Writing().Keeping("2026-11-29").text();
  for (int run = 0; run < 2; ++run) {
    const test::RunResult result = Run({.umask = 0});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, run == 0 ? first : Script().Reading().Line(only + "\n").Writing().text());
  }
  const std::string page = dir.Read("ROLLCRDM.HTM");
  EXPECT_EQ(page.substr(page.find("<body>")),
            "<body>\r\n<header>\r\n<h1>Membership changes</h1>\r\n<ul class=\"title-lines\">\r\n"
            "<li><bdi>This export: 29 November 2026</bdi></li>\r\n</ul>\r\n<p class=\"printed\">" +
                PrintedOn(LocalToday()) + "</p>\r\n</header>\r\n<p class=\"notice\">" + only +
                "</p>\r\n</body>\r\n</html>\r\n");
  EXPECT_EQ(test::Names(dir.File("ROLLPREV")), std::vector<std::string>{"2026-11-29"});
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
  EXPECT_NE(report.find("<li><span>Phone: <span class=\"nowrap\"><bdi>555-0101</bdi></span> \xE2\x86\x92 "
                        "<span class=\"nowrap\"><bdi>555-0199</bdi></span></span></li>"),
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

// The race as it happens: a link put at ROLLPREV while the run writes its report, which it has found missing.
// 45,000 households of one member: their spinner steps on writing outgrow the console's buffer and the pipe's,
// so the run waits on the console while its report is being written, until the test reads the pipe, which it
// does once the link is there. The link is refused, and nothing is written where it leads.
TEST_F(ChangesTest, LinkPutAtRollprevWhileTheReportIsWritten) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 45000; ++i) {
    lines.push_back(test::MemberLine({.household = std::to_string(i), .name = "Numerous, Member"}));
  }
  dir.Write("MEMOUT.DAT", test::DosLines(lines));
  test::SetModifiedDay(dir.File("MEMOUT.DAT"), {2026, 11, 29});
  fs::create_directories(dir.File("elsewhere"));
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  if (child == 0) {
    dup2(pipeFds[1], STDOUT_FILENO);
    close(pipeFds[0]);
    close(pipeFds[1]);
    if (chdir(dir.path().c_str()) == 0) execl(ROLLCARD_BINARY, ROLLCARD_BINARY, "/m", nullptr);
    _exit(127);
  }
  close(pipeFds[1]);
  auto writing = [&] {
    const std::vector<std::string> names = test::Names(dir.path());
    return std::any_of(names.begin(), names.end(),
                       [](const std::string& name) { return IsTemporaryOf(name, "ROLLCRDM.HTM"); });
  };
  for (int wait = 0; wait < 30000 && !writing(); ++wait) usleep(1000);
  EXPECT_TRUE(writing());
  ASSERT_EQ(symlink("elsewhere", dir.File("ROLLPREV").c_str()), 0);
  std::string output;
  char buffer[65536];
  ssize_t got;
  while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<std::size_t>(got));
  close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, ENOTDIR);
  const std::string keeping = "Keeping this export in [ROLLPREV/2026-11-29]...";
  ASSERT_NE(output.find(keeping), std::string::npos);
  EXPECT_EQ(output.substr(output.find(keeping) + keeping.size()), test::WriteError("ROLLPREV", ENOTDIR));
  EXPECT_EQ(test::Names(dir.File("elsewhere")), std::vector<std::string>{});
  EXPECT_TRUE(dir.Exists("ROLLCRDM.HTM"));
}

// A link put at ROLLPREV, or at a kept export's folder, between two calls of keeping is never written through:
// ROLLPREV is opened once, and every later step works in the folder that was opened.
TEST(KeptFolderTest, LinksPutThereMeanwhileAreNeverWrittenThrough) {
  using Folders = test::FaultyFolders;
  struct Case {
    std::string name;
    std::vector<Date> earlier;  // exports kept before the run, one run each
    Folders::Call call;
    long n;                          // the call at whose start the link is put in place
    std::string swap;                // what is moved aside for the link: ROLLPREV or a kept export's folder
    int status;                      // ENOTDIR: the link refused, as Linux says for O_NOFOLLOW | O_DIRECTORY
    std::vector<std::string> moved;  // what the folder moved aside holds afterwards
  } cases[] = {
      // Not there when looked into: made, or found, and opened, refusing the link.
      {"ROLLPREV made", {}, Folders::kMakePrivate, 1, "", ENOTDIR, {}},
      // Opened when looked into: the export is kept in that folder, wherever it was moved.
      {"ROLLPREV opened", {{2026, 10, 30}}, Folders::kMakePrivate, 1, "ROLLPREV", 0, {"2026-10-30", "2026-11-29"}},
      // The oldest of three, moved aside for a link when it is to go: it stays, and so does what the link leads to.
      {"a kept export's folder",
       {{2026, 9, 30}, {2026, 10, 30}},
       Folders::kOpen,
       5,
       "ROLLPREV/2026-09-30",
       0,
       {"MEMOUT.DAT", "ORGOUT.DAT", "HTVTOUT.DAT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    test::ScopedCwd cwd(dir.path());
    for (const Date& day : c.earlier) {
      test::WritePhoneExport(dir, "01" + std::to_string(day.month), day);
      test::StringConsole console;
      ASSERT_EQ(rollcard::Run({"/m"}, console, SystemFiles(), SystemFolders(), test::kRunDate), 0);
    }
    test::WritePhoneExport(dir, "0199", {2026, 11, 29});
    fs::create_directories(dir.File("elsewhere"));
    dir.Write("elsewhere/letter.txt", "mine");
    Folders folders;
    const std::string swap = c.swap;
    folders.ActAt(c.call, c.n, [&dir, swap] {
      if (!swap.empty()) fs::rename(dir.File(swap), dir.File("moved"));
      fs::create_directory_symlink(dir.File("elsewhere"), dir.File(swap.empty() ? "ROLLPREV" : swap));
    });
    test::StringConsole console;
    EXPECT_EQ(rollcard::Run({"/m"}, console, SystemFiles(), folders, test::kRunDate), c.status);
    const std::string said = console.text();
    const std::string keeping = "Keeping this export in [ROLLPREV/2026-11-29]...";
    ASSERT_NE(said.find(keeping), std::string::npos) << said;
    const std::string after = said.substr(said.find(keeping) + keeping.size());
    if (c.status != 0) {
      EXPECT_EQ(after, test::WriteError("ROLLPREV", c.status));
    } else if (swap == "ROLLPREV") {
      EXPECT_EQ(after, "done.\n");
    } else {
      EXPECT_EQ(after, "done.\n  Could not remove the export kept in [ROLLPREV/2026-09-30] (" +
                           std::to_string(ENOTDIR) + ")\n");
    }
    EXPECT_EQ(test::Names(dir.File("elsewhere")), std::vector<std::string>{"letter.txt"});
    std::vector<std::string> moved = c.moved;
    std::sort(moved.begin(), moved.end());
    EXPECT_EQ(test::Names(dir.File("moved")), moved);
    EXPECT_TRUE(test::HiddenFiles(dir).empty());
  }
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
