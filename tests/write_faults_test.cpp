// Every write call, and the close, of each report made to fail in turn: the run must say so in place of
// "done." and end with that error number, never claim success, and leave the earlier report as it was with no
// temporary file beside it. Short writes must still give the whole file. The change report then keeps the
// export: a write of a kept file that fails says so in place of keeping's "done.", and keeps nothing.
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/run.h"
#include "export_files.h"
#include "fault_files.h"
#include "platform/console.h"
#include "test_util.h"

namespace rollcard {
namespace {

class WriteFaultsTest : public ::testing::TestWithParam<std::vector<std::string>> {
 protected:
  void SetUp() override {
    test::CopyExamplesForEveryReport(dir_);
    test::FaultyFiles files = Files();
    // The report's rename is the first: the writes until then are the report's, the rest those of keeping.
    files.ActAt(test::FaultyFiles::kRename, 1, [&] { reportWrites_ = files.Count(test::FaultyFiles::kWrite); });
    reference_ = Run(files, normalStatus_);
    referenceFile_ = dir_.Read(ReportName());
    referenceKept_ = test::Names(dir_.File("ROLLPREV"));
    ASSERT_EQ(normalStatus_, 0);
    ASSERT_NE(reference_.find("done.\n"), std::string::npos);
    writes_ = files.Count(test::FaultyFiles::kWrite);
    ASSERT_GT(reportWrites_, 10);
    reportDone_ = reference_.find("done.\n", reference_.find("Writing ")) + 6;
  }

  // A small buffer, so that a realistic report takes many write calls.
  static test::FaultyFiles Files() {
    test::FaultyFiles files;
    files.SetWriteBufferSize(16);
    return files;
  }

  std::string ReportName() const { return test::ReportName(GetParam()); }

  std::string Run(test::FaultyFiles& files, int& status) {
    test::ForgetKept(dir_);
    test::ScopedCwd cwd(dir_.path());
    test::StringConsole console;
    status = rollcard::Run(GetParam(), console, files, test::kRunDate);
    return console.text();
  }

  // The normal output with the writer's "done.\n" replaced by the error line.
  std::string Failed(int error) const {
    return reference_.substr(0, reportDone_ - 6) + test::WriteError(ReportName(), error);
  }

  // After a failed run: the earlier report untouched, nothing left beside it, nothing more kept.
  void ExpectEarlierKept(const std::string& where) const {
    EXPECT_EQ(dir_.Read(ReportName()), kEarlier) << where;
    ExpectNothingLeft(where);
  }
  void ExpectNothingLeft(const std::string& where) const {
    EXPECT_EQ(test::HiddenFiles(dir_), std::vector<std::string>{}) << where;
    EXPECT_EQ(test::Names(dir_.File("ROLLPREV")), std::vector<std::string>{"2026-11-29"}) << where;
  }

  static constexpr const char* kEarlier = "an earlier report\r\n";

  test::TempDir dir_;
  std::string reference_;
  std::string referenceFile_;
  std::vector<std::string> referenceKept_;
  int normalStatus_ = -1;
  long writes_ = 0;
  long reportWrites_ = 0;
  std::size_t reportDone_ = 0;  // where the report's "done.\n" ends in the reference
};

TEST_P(WriteFaultsTest, EachFailingWriteIsReported) {
  std::printf("%ld write calls, %ld of them the report's, each failed in turn\n", writes_, reportWrites_);
  // Keeping copies the export's files in order: a failing write names the file being copied.
  const std::size_t keeping = reference_.find("Keeping this export in [");
  const std::string keptFolder =
      keeping == std::string::npos ? "" : reference_.substr(keeping + 24, reference_.find(']', keeping) - keeping - 24);
  std::size_t copying = 0;
  for (long k = 1; k <= writes_; ++k) {
    const std::string where = "write " + std::to_string(k);
    const int error = k % 2 ? EIO : ENOSPC;
    test::FaultyFiles files = Files();
    files.FailAt(test::FaultyFiles::kWrite, k, error);
    dir_.Write(ReportName(), kEarlier);
    int status = 0;
    const std::string said = Run(files, status);
    EXPECT_EQ(status, error) << where;
    // After the first error nothing more is sent to the file.
    EXPECT_EQ(files.Count(test::FaultyFiles::kWrite), k) << where;
    if (k <= reportWrites_) {
      EXPECT_EQ(said, Failed(error)) << where;
      ExpectEarlierKept(where);
      continue;
    }
    ASSERT_NE(keeping, std::string::npos) << where;
    const std::string before = reference_.substr(0, reference_.find("done.\n", keeping));
    const auto copyFailed = [&](const char* name) {
      std::string failed = before;
      failed += test::WriteError(keptFolder + '/' + name, error);
      return said == failed;
    };
    while (copying < std::size(kExportFiles) && !copyFailed(kExportFiles[copying])) ++copying;
    EXPECT_LT(copying, std::size(kExportFiles)) << where << ": " << said;
    EXPECT_EQ(dir_.Read(ReportName()), referenceFile_) << where;
    ExpectNothingLeft(where);
  }
}

TEST_P(WriteFaultsTest, FailingCloseIsReported) {
  test::FaultyFiles files = Files();
  files.FailAt(test::FaultyFiles::kClose, 1, ENOSPC);
  dir_.Write(ReportName(), kEarlier);
  int status = 0;
  EXPECT_EQ(Run(files, status), Failed(ENOSPC));
  EXPECT_EQ(status, ENOSPC);
  ExpectEarlierKept("close");
}

TEST_P(WriteFaultsTest, ShortWritesStillGiveTheWholeFile) {
  test::FaultyFiles files = Files();
  files.ShortTransfers(true);
  int status = -1;
  EXPECT_EQ(Run(files, status), reference_);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(dir_.Read(ReportName()), referenceFile_);
  EXPECT_EQ(test::Names(dir_.File("ROLLPREV")), referenceKept_);
  EXPECT_GT(files.Count(test::FaultyFiles::kWrite), writes_);
}

INSTANTIATE_TEST_SUITE_P(AllReports, WriteFaultsTest,
                         ::testing::ValuesIn(std::vector<std::vector<std::string>>{
                             {}, {"/!"}, {"/f"}, {"/p"}, {"/!", "/v"}, {"/d"}, {"/b"}, {"/o"}, {"/t"}, {"/m"}}));

}  // namespace
}  // namespace rollcard
