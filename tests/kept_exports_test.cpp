// The earlier exports that /m keeps in ROLLPREV, run in process on real folders: which kept export a run
// compares with, the names of exports of one day, kept exports that are broken, what is left alone, what a run
// killed while keeping leaves, and each call of keeping that fails. Symbolic links and modes are the end-to-end
// tests' (changes_end_to_end_test.cpp), as they are POSIX's.
#include "input/kept_exports.h"

#include <cerrno>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/run.h"
#include "export_files.h"
#include "fault_files.h"
#include "fault_folders.h"

namespace rollcard {
namespace {

namespace fs = std::filesystem;
using test::ExportFiles;
using test::kNothingKept;
using test::kOnePhone;
using test::Script;

class KeptExportsTest : public ::testing::Test {
 protected:
  // The base export with the Abbotts' phone ending in `phone`, its membership file modified on `day`.
  void Export(const std::string& phone, const Date& day) { test::WritePhoneExport(dir, phone, day); }
  int Run(Files& files, Folders& folders) { return rollcard::Run({"/m"}, console, files, folders, test::kRunDate); }
  int Run() { return Run(SystemFiles(), SystemFolders()); }
  std::string Said() {
    std::string text = console.text();
    console = test::StringConsole();
    return text;
  }
  std::vector<std::string> Kept() { return test::Names(dir.File("ROLLPREV")); }

  test::TempDir dir;
  test::ScopedCwd cwd{dir.path()};
  test::StringConsole console;
};

TEST_F(KeptExportsTest, NamesOfKeptExports) {
  struct Case {
    const char* name;
    bool kept;
    int ofDay;
  } cases[] = {
      {"2026-11-29", true, 1},     {"2026-11-29-2", true, 2},  {"2024-02-29", true, 1},
      {"2026-11-29-12", true, 12}, {"2025-02-29", false, 0},   {"2026-13-01", false, 0},
      {"2026-11-31", false, 0},    {"2026-11-29-1", false, 0}, {"2026-11-29-02", false, 0},
      {"2026-11-29-", false, 0},   {"2026-1-29", false, 0},    {"0000-01-01", false, 0},
      {"2026-11-29x", false, 0},   {"notes", false, 0},        {".2026-11-29.ab12CD", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<KeptExport> kept = ParseKeptName(c.name);
    ASSERT_EQ(kept.has_value(), c.kept);
    if (kept) {
      EXPECT_EQ(kept->ofDay, c.ofDay);
    }
  }
}

// Two exports of one day are both kept, in the order of their names; the oldest goes when a third comes.
TEST_F(KeptExportsTest, ExportsOfOneDay) {
  const Date day{2026, 12, 20};
  Export("0101", day);
  ASSERT_EQ(Run(), 0);
  Said();
  Export("0199", day);
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Said(), Script().Reading().Comparing("2026-12-20").Writing(kOnePhone).Keeping("2026-12-20-2").text());
  Export("0177", day);
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Said(), Script()
                        .Reading()
                        .Comparing("2026-12-20-2")
                        .Writing(kOnePhone)
                        .Keeping("2026-12-20-3")
                        .Line("  Removed the export kept in [ROLLPREV/2026-12-20]\n")
                        .text());
  EXPECT_EQ(Kept(), (std::vector<std::string>{"2026-12-20-2", "2026-12-20-3"}));
  // An export older than the two kept ones is compared with the newest, and not kept.
  Export("0155", {2026, 11, 1});
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Said(), Script()
                        .Reading()
                        .Comparing("2026-12-20-3")
                        .Writing(kOnePhone)
                        .Line("This export is older than the two kept ones, and is not kept.\n")
                        .text());
  EXPECT_EQ(Kept(), (std::vector<std::string>{"2026-12-20-2", "2026-12-20-3"}));
}

// A kept export that cannot be read is told with the reader's own words and passed over, and it stays.
TEST_F(KeptExportsTest, BrokenKeptExports) {
  Export("0101", {2026, 10, 30});
  ASSERT_EQ(Run(), 0);
  Export("0111", {2026, 11, 29});
  ASSERT_EQ(Run(), 0);
  Said();
  fs::remove(dir.File("ROLLPREV/2026-11-29/MEMOUT.DAT"));
  Export("0199", {2026, 12, 20});
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Said(), Script()
                        .Reading()
                        .Line("Comparing with the export kept in [ROLLPREV/2026-11-29]:\n" +
                              test::OpenError("ROLLPREV/2026-11-29/MEMOUT.DAT", ENOENT))
                        .Comparing("2026-10-30")
                        .Writing(kOnePhone)
                        .Keeping("2026-12-20")
                        .Line("  Removed the export kept in [ROLLPREV/2026-10-30]\n")
                        .text());
  EXPECT_EQ(Kept(), (std::vector<std::string>{"2026-11-29", "2026-12-20"}));

  // Every read of a kept membership file failing: none could be read, and the broken one stays.
  test::FaultyFiles files;
  files.FailReadsOf("ROLLPREV/2026-12-20/MEMOUT.DAT", EIO);
  Export("0177", {2027, 1, 20});
  ASSERT_EQ(Run(files, SystemFolders()), 0);
  EXPECT_EQ(Said(), Script()
                        .Reading()
                        .Line("Comparing with the export kept in [ROLLPREV/2026-12-20]:\n" +
                              test::ReadError("ROLLPREV/2026-12-20/MEMOUT.DAT", EIO) +
                              "Comparing with the export kept in [ROLLPREV/2026-11-29]:\n" +
                              test::OpenError("ROLLPREV/2026-11-29/MEMOUT.DAT", ENOENT) +
                              "No earlier export kept here could be read; this one is kept for next time.\n")
                        .Writing()
                        .Keeping("2027-01-20")
                        .Line("  Removed the export kept in [ROLLPREV/2026-11-29]\n")
                        .text());
}

// What rollcard did not put in ROLLPREV is told, never read and never removed.
TEST_F(KeptExportsTest, WhatIsLeftAlone) {
  fs::create_directories(dir.File("ROLLPREV/notes"));
  fs::create_directories(dir.File("ROLLPREV/2026-09-01"));
  dir.Write("ROLLPREV/2026-09-01/MEMOUT.DAT", "");
  dir.Write("ROLLPREV/2026-09-01/letter.txt", "keep this");
  dir.Write("ROLLPREV/2026-09-02", "a file");
  Export("0101", {2026, 11, 29});
  const std::string ignored =
      "  Ignored [ROLLPREV/2026-09-01]: it holds [letter.txt], which rollcard does not keep\n"
      "  Ignored [ROLLPREV/2026-09-02]: not a folder\n"
      "  Ignored [ROLLPREV/notes]: not named after a day\n";
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Said(), Script().Reading().Line(ignored + kNothingKept).Writing().Keeping("2026-11-29").text());
  Export("0199", {2026, 12, 20});
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Said(),
            Script().Reading().Line(ignored).Comparing("2026-11-29").Writing(kOnePhone).Keeping("2026-12-20").text());
  EXPECT_EQ(Kept(), (std::vector<std::string>{"2026-09-01", "2026-09-02", "2026-11-29", "2026-12-20", "notes"}));
  EXPECT_EQ(dir.Read("ROLLPREV/2026-09-01/letter.txt"), "keep this");

  // A file in ROLLPREV's place: nothing is compared or kept, and the run says why in its status.
  fs::remove_all(dir.File("ROLLPREV"));
  dir.Write("ROLLPREV", "mine");
  const std::string why = "ROLLPREV is not a folder: no earlier export is read, and this one is not kept.\n";
  EXPECT_EQ(Run(), ENOTDIR);
  EXPECT_EQ(Said(), Script().Reading().Line(why).Writing().text());
  EXPECT_EQ(dir.Read("ROLLPREV"), "mine");
  EXPECT_NE(dir.Read("ROLLCRDM.HTM").find("<p class=\"notice\">" + why.substr(0, why.size() - 1) + "</p>"),
            std::string::npos);
}

// The system's folders, but one that says a folder of a killed run was last modified two hours ago: not every
// system lets a test set the time of a folder.
class AgedFolders : public test::FaultyFolders {
 public:
  void Listed(std::vector<FolderEntry>& entries) override {
    for (FolderEntry& entry : entries) {
      if (entry.name == ".2026-11-29.tmp-old123") entry.modified -= std::chrono::hours(2);
    }
  }
};

// A run killed while keeping an export leaves a hidden folder; the next run removes it once it is an hour old.
TEST_F(KeptExportsTest, WhatKilledRunsLeft) {
  for (const char* name : {".2026-11-29.tmp-old123", ".2026-11-29.tmp-new456"}) {
    fs::create_directories(dir.File("ROLLPREV/") + name);
    dir.Write(std::string("ROLLPREV/") + name + "/MEMOUT.DAT", "half");
    dir.Write(std::string("ROLLPREV/") + name + "/.ORGOUT.DAT.tmp-a1b2c3", "half");
  }
  Export("0101", {2026, 11, 29});
  AgedFolders folders;
  ASSERT_EQ(Run(SystemFiles(), folders), 0);
  EXPECT_EQ(Said(), Script().Reading().Line(kNothingKept).Writing().Keeping("2026-11-29").text());
  EXPECT_EQ(Kept(), (std::vector<std::string>{".2026-11-29.tmp-new456", "2026-11-29"}));
}

// Each call of keeping that fails leaves nothing behind, and the report stays written; a kept export that
// cannot be removed stays, with a word.
TEST_F(KeptExportsTest, KeepingThatFails) {
  using Files = test::FaultyFiles;
  using Folders = test::FaultyFolders;
  struct Case {
    std::string name;
    std::function<void(Files&, Folders&)> inject;
    std::string said;
    int status;
  } cases[] = {
      {"ROLLPREV cannot be made", [](Files&, Folders& f) { f.FailAt(Folders::kMakePrivate, 1, EACCES); },
       test::WriteError("ROLLPREV", EACCES), EACCES},
      {"the new folder cannot be made", [](Files&, Folders& f) { f.FailAt(Folders::kMakePrivate, 2, ENOSPC); },
       test::WriteError("ROLLPREV/2026-11-29", ENOSPC), ENOSPC},
      {"the new folder cannot be opened", [](Files&, Folders& f) { f.FailAt(Folders::kOpen, 2, EMFILE); },
       test::WriteError("ROLLPREV/2026-11-29", EMFILE), EMFILE},
      // The copies are written in the new folder, file by file.
      {"a copy cannot be made", [](Files&, Folders& f) { f.FailAt(Folders::kCreateNewFile, 2, EACCES); },
       test::OpenError("ROLLPREV/2026-11-29/UNITNAME.TXT", EACCES), EACCES},
      {"a copy cannot be written", [](Files&, Folders& f) { f.FailAt(Folders::kWrite, 1, ENOSPC); },
       test::WriteError("ROLLPREV/2026-11-29/MEMOUT.DAT", ENOSPC), ENOSPC},
      {"the system's copy fails", [](Files&, Folders& f) { f.FailAt(Folders::kCopy, 2, ENOSPC); },
       test::WriteError("ROLLPREV/2026-11-29/UNITNAME.TXT", ENOSPC), ENOSPC},
      {"a copy cannot be synced", [](Files&, Folders& f) { f.FailAt(Folders::kSync, 3, EIO); },
       test::WriteError("ROLLPREV/2026-11-29/ORGOUT.DAT", EIO), EIO},
      {"an export file cannot be read", [](Files& f, Folders&) { f.FailReadsOf("HTVTOUT.DAT", EIO); },
       test::ReadError("HTVTOUT.DAT", EIO), EIO},
      {"the folder cannot take its name", [](Files&, Folders& f) { f.FailAt(Folders::kRename, 1, EACCES); },
       test::WriteError("ROLLPREV/2026-11-29", EACCES), EACCES},
  };
  dir.Write("UNITNAME.TXT", "1000\tHillside Ward\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir.File("ROLLPREV"));
    fs::remove(dir.File("ROLLCRDM.HTM"));
    Export("0101", {2026, 11, 29});
    Files files;
    Folders folders;
    c.inject(files, folders);
    EXPECT_EQ(Run(files, folders), c.status);
    const std::string said = Said();
    const std::string keeping = "Keeping this export in [ROLLPREV/2026-11-29]...";
    ASSERT_NE(said.find(keeping), std::string::npos) << said;
    EXPECT_EQ(said.substr(said.find(keeping) + keeping.size()), c.said);
    EXPECT_TRUE(dir.Exists("ROLLCRDM.HTM"));
    EXPECT_EQ(test::Names(dir.File("ROLLPREV")), std::vector<std::string>{});
    EXPECT_TRUE(test::HiddenFiles(dir).empty());
  }

  // The oldest of three cannot go: it stays, and the run has kept its own export all the same.
  fs::remove_all(dir.File("ROLLPREV"));
  fs::remove(dir.File("UNITNAME.TXT"));
  Export("0101", {2026, 10, 30});
  ASSERT_EQ(Run(), 0);
  Export("0111", {2026, 11, 29});
  ASSERT_EQ(Run(), 0);
  Said();
  Export("0199", {2026, 12, 20});
  Files files;
  Folders folders;
  folders.FailAt(Folders::kRemove, 1, EBUSY);
  EXPECT_EQ(Run(files, folders), 0);
  EXPECT_EQ(Said(),
            Script()
                .Reading()
                .Comparing("2026-11-29")
                .Writing(kOnePhone)
                .Keeping("2026-12-20")
                .Line("  Could not remove the export kept in [ROLLPREV/2026-10-30] (" + std::to_string(EBUSY) + ")\n")
                .text());
  EXPECT_EQ(Kept(), (std::vector<std::string>{"2026-10-30", "2026-11-29", "2026-12-20"}));
}

}  // namespace
}  // namespace rollcard
