// /a against each report's own run: the same file, byte for byte, and on the console, after the one reading, the
// lines each report's own run prints after its reading, in the table's order; a report that fails is told as
// alone, the others are still written, and the status is the first failure's. Then a signal while several
// writers run, which leaves no temporary file and no report half-written.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "driver/all_reports.h"
#include "driver/reports.h"
#include "driver/run.h"
#include "fault_files.h"
#include "platform/files.h"
#include "platform/process.h"
#include "test_util.h"

namespace rollcard {
namespace {

using FolderSetup = std::function<void(const test::TempDir&)>;

const std::string kContentsDone = "Writing contents (HTML) report to: [ROLLCARD.HTM]...done.\n";

// The console without its spinner: each step is a character and a backspace.
std::string WithoutSteps(const std::string& console) {
  std::string text;
  for (std::size_t i = 0; i < console.size(); ++i) {
    if (i + 1 < console.size() && console[i + 1] == '\b') {
      ++i;
    } else {
      text.push_back(console[i]);
    }
  }
  return text;
}

void CopyFolder(const test::TempDir& from, const test::TempDir& to) {
  std::filesystem::copy(from.path(), to.path(), std::filesystem::copy_options::recursive);
}

std::vector<std::string> With(std::vector<std::string> args, std::initializer_list<std::string> more) {
  args.insert(args.end(), more);
  return args;
}

bool IsFile(const test::TempDir& dir, const std::string& name) {
  struct stat info {};
  return lstat(dir.File(name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Runs /a with `args` on a copy of what `setup` makes, and each report alone on a copy of its own, and compares.
// Returns the folder /a wrote in.
std::unique_ptr<test::TempDir> ExpectEachAsAlone(const FolderSetup& setup, const std::vector<std::string>& args) {
  test::TempDir model;
  setup(model);
  auto all = std::make_unique<test::TempDir>();
  CopyFolder(model, *all);
  const test::RunResult together = test::RunBinary(all->path(), With(args, {"/a"}));

  // What reading says, for the optional files that a report reads: that of the contact list, which reads both
  // unless told not to.
  std::map<std::pair<bool, bool>, std::string> readings;
  const auto reading = [&](bool callings, bool teachers) -> const std::string& {
    auto [at, added] = readings.try_emplace({callings, teachers});
    if (added) {
      test::TempDir dir;
      CopyFolder(model, dir);
      std::filesystem::remove_all(dir.File("ROLLCARD.CSV"));  // a row may have made it unwritable
      std::vector<std::string> options = args;
      if (!callings) options.push_back("/xc");
      if (!teachers) options.push_back("/xt");
      options.push_back("/c");
      const std::string said = WithoutSteps(test::RunBinary(dir.path(), options).output);
      const std::size_t end = said.find("Writing comma separated values (Pilot) report to: [ROLLCARD.CSV]...");
      EXPECT_NE(end, std::string::npos) << said;
      at->second = said.substr(0, end);
    }
    return at->second;
  };

  std::string expected = reading(true, true);
  int status = 0;
  for (const Report& report : Reports()) {
    SCOPED_TRACE(report.path);
    test::TempDir alone;
    CopyFolder(model, alone);
    const test::RunResult own = test::RunBinary(alone.path(), With(args, {std::string("/") + report.letter}));
    const std::string said = WithoutSteps(own.output);
    const std::string& read = reading(report.readsCallings, report.readsTeachers);
    EXPECT_TRUE(said.starts_with(read)) << said;
    expected += said.substr(std::min(read.size(), said.size()));
    if (status == 0) status = own.status;
    EXPECT_EQ(IsFile(*all, report.path), IsFile(alone, report.path));
    if (IsFile(alone, report.path)) {
      EXPECT_EQ(all->Read(report.path), alone.Read(report.path));
    }
  }
  EXPECT_EQ(WithoutSteps(together.output), expected + kContentsDone);
  EXPECT_EQ(together.status, status);
  EXPECT_EQ(test::HiddenFiles(*all), std::vector<std::string>{}) << "temporary files left";
  return all;
}

// The sample ward a month on: an export kept before a phone changed, WITHHELD.TXT, and ROLLCARD.INI with one unit
// for the shared pages and a line that each report that reads the file tells.
void Month(const test::TempDir& dir) {
  test::CopyExamples(dir);
  ASSERT_EQ(test::RunBinary(dir.path(), {"/m"}).status, 0);
  std::string members = dir.Read("MEMOUT.DAT");
  members.replace(members.find("555-01"), 6, "555-09");
  dir.Write("MEMOUT.DAT", members);
  std::filesystem::remove(dir.File("ROLLCRDM.HTM"));
  dir.Write("WITHHELD.TXT", "102\n1000 105 # moved\nnot a number\n");
  dir.Write("ROLLCARD.INI", "units = 1234\r\nlabel colour = red\r\n");
}

#ifdef ROLLCARD_GENERATE
// A generated stake shaped as the worst case, kept, and then the same a month later.
void CrowdedStake(const test::TempDir& dir) {
  const std::string generate = ROLLCARD_GENERATE;
  ASSERT_EQ(std::system((generate + " 3000 " + dir.path() + " 5 --crowded >/dev/null").c_str()), 0);
  ASSERT_EQ(test::RunBinary(dir.path(), {"/m"}).status, 0);
  ASSERT_EQ(std::system((generate + " 3000 " + dir.path() + " 5 --changed >/dev/null").c_str()), 0);
  std::filesystem::remove(dir.File("ROLLCRDM.HTM"));
  dir.Write("WITHHELD.TXT", "7\n12\n");
}
#endif

TEST(AllReportsEndToEndTest, EveryReportIsItsOwnRunsFile) {
  const std::vector<std::string> variants[] = {{}, {"/!"}, {"/xc"}, {"/xt"}};
  std::vector<FolderSetup> setups = {test::CopyExamples, Month};
#ifdef ROLLCARD_GENERATE
  setups.emplace_back(CrowdedStake);  // a build without the generator has the sample ward only
#endif
  for (const FolderSetup& setup : setups) {
    for (const std::vector<std::string>& args : variants) {
      SCOPED_TRACE(args.empty() ? "" : args[0]);
      const auto dir = ExpectEachAsAlone(setup, args);
      const std::string contents = dir->Read(kContentsPath);
      for (const Report& report : Reports()) {
        const std::string link = "<a href=\"" + std::string(report.path) + "\">";
        EXPECT_NE(contents.find(link), std::string::npos) << report.path;
      }
    }
  }
}

// Each report in turn cannot be written: it is told as alone, the others are written, the status is its error,
// and the contents page says that it was not written and why.
TEST(AllReportsEndToEndTest, AReportThatFailsIsToldAndTheOthersAreWritten) {
  for (const Report& failing : Reports()) {
    SCOPED_TRACE(failing.path);
    const auto dir = ExpectEachAsAlone(
        [&](const test::TempDir& d) {
          Month(d);
          ASSERT_EQ(mkdir(d.File(failing.path).c_str(), 0755), 0);
        },
        {});
    const std::string contents = dir->Read(kContentsPath);
    EXPECT_NE(contents.find("<span class=\"failed\">Not written:</span> Error opening file " +
                            std::string(failing.path) + " (21).</td>"),
              std::string::npos);
    EXPECT_EQ(contents.find("<a href=\"" + std::string(failing.path) + "\">"), std::string::npos);
  }
}

// Memory runs out in one writer, each in turn: that report is not written and is told as "Out of memory.", the
// others are written as ever, and the status is 12.
TEST(AllReportsEndToEndTest, MemoryRunningOutInAWriterIsThatReportsFailure) {
  test::TempDir clean;
  test::CopyExamples(clean);
  {
    test::ScopedCwd cwd(clean.path());
    test::StringConsole console;
    ASSERT_EQ(rollcard::Run({"/a"}, console, SystemFiles(), test::kRunDate), 0);
  }
  SetReportThreadsForTests(1);  // the temporary files then come in the order the writers start
  long firstTemporary = 1;
  for (const std::size_t index : StartOrder()) {
    const Report& failing = Reports()[index];
    SCOPED_TRACE(failing.path);
    test::TempDir dir;
    test::CopyExamples(dir);
    test::FaultyFiles files;
    files.ActAt(test::FaultyFiles::kCreateTemporary, firstTemporary, [] { throw std::bad_alloc(); });
    // The spreadsheet's library writes into a temporary file of its own before the report's.
    firstTemporary += failing.type == ReportType::MemberSpreadsheet ? 2 : 1;
    test::StringConsole console;
    {
      test::ScopedCwd cwd(dir.path());
      EXPECT_EQ(rollcard::Run({"/a"}, console, files, test::kRunDate), ENOMEM);
    }
    const std::string said = console.text();
    EXPECT_NE(said.find("Out of memory.\n"), std::string::npos);
    EXPECT_EQ(said.find("Out of memory.\n"), said.rfind("Out of memory.\n"));
    EXPECT_TRUE(said.ends_with(kContentsDone));
    for (const Report& report : Reports()) {
      if (&report == &failing) {
        EXPECT_FALSE(dir.Exists(report.path));
      } else {
        EXPECT_TRUE(dir.Read(report.path) == clean.Read(report.path)) << report.path;
      }
    }
    EXPECT_NE(dir.Read(kContentsPath).find("<span class=\"failed\">Not written:</span> Out of memory.</td>"),
              std::string::npos);
    EXPECT_EQ(test::HiddenFiles(dir), std::vector<std::string>{});
  }
  SetReportThreadsForTests(0);
}

// Files that raise SIGTERM at a report's first write once two reports' temporary files exist, so that the
// signal comes while several writers run.
class SignalAmongWriters : public Files {
 public:
  int OpenForReading(const std::string& path, std::unique_ptr<InputFile>& file) override {
    return real_.OpenForReading(path, file);
  }
  int CreateTemporary(const std::string& path, bool privateFile, std::string& temporary,
                      std::unique_ptr<OutputFile>& file) override {
    std::unique_ptr<OutputFile> created;
    const int code = real_.CreateTemporary(path, privateFile, temporary, created);
    if (code == 0) {
      ++created_;
      file = std::make_unique<Raising>(std::move(created), created_);
    }
    return code;
  }
  int Rename(const std::string& from, const std::string& to) override { return real_.Rename(from, to); }
  int Remove(const std::string& path) override { return real_.Remove(path); }
  void RemoveStaleTemporaries(const std::string& path, std::chrono::seconds age) override {
    real_.RemoveStaleTemporaries(path, age);
  }

 private:
  struct Raising : OutputFile {
    Raising(std::unique_ptr<OutputFile> file, std::atomic<int>& created) : file_(std::move(file)), created_(created) {}
    int Write(const char* data, std::size_t size, std::size_t& written) override {
      const auto start = std::chrono::steady_clock::now();
      while (created_.load() < 2 && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      raise(SIGTERM);
      return file_->Write(data, size, written);
    }
    int Sync() override { return file_->Sync(); }
    int Close() override { return file_->Close(); }
    std::unique_ptr<OutputFile> file_;
    std::atomic<int>& created_;
  };

  Files& real_ = SystemFiles();
  std::atomic<int> created_{0};
};

TEST(AllReportsEndToEndTest, ASignalWhileSeveralWritersRunLeavesNoTemporaryFile) {
  test::TempDir clean;
  Month(clean);
  {
    test::ScopedCwd cwd(clean.path());
    test::StringConsole console;
    ASSERT_EQ(rollcard::Run({"/a"}, console, SystemFiles(), test::kRunDate), 0);
  }
  test::TempDir dir;
  Month(dir);
  const std::string earlier = "an earlier report\r\n";
  for (const Report& report : Reports()) dir.Write(report.path, earlier);
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    PrepareProcess();
    SetReportThreadsForTests(4);
    SignalAmongWriters files;
    test::ScopedCwd cwd(dir.path());
    test::StringConsole console;
    _exit(rollcard::Run({"/a"}, console, files, test::kRunDate));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_EQ(test::HiddenFiles(dir), std::vector<std::string>{}) << "temporary files left";
  // A report that took its name before the signal stays, whole; every other is last month's.
  for (const Report& report : Reports()) {
    const std::string now = dir.Read(report.path);
    EXPECT_TRUE(now == earlier || now == clean.Read(report.path)) << report.path;
  }
  EXPECT_FALSE(dir.Exists(kContentsPath));
}

}  // namespace
}  // namespace rollcard
