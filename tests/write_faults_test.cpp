// Every write call, and the close, of each report made to fail in turn: the run must say so in place of
// "done." and end with that error number, and never claim success. Short writes must still give the whole file.
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/console.h"
#include "driver/run.h"
#include "report/text_writer.h"
#include "test_util.h"

namespace rollcard {
namespace {

const Date kToday{2026, 12, 22};

struct Injection {
  long failWrite = 0;  // the write call that fails, counted from 1; 0 for none
  int error = 0;
  bool failClose = false;
  bool shortWrites = false;  // each write takes at most half of what it is given
  long writes = 0;
};
Injection injection;

ssize_t InjectedWrite(int fd, const void* data, std::size_t size) {
  if (++injection.writes == injection.failWrite) {
    errno = injection.error;
    return -1;
  }
  return ::write(fd, data, injection.shortWrites && size > 1 ? size / 2 : size);
}

int InjectedClose(int fd) {
  int result = ::close(fd);
  if (injection.failClose) {
    errno = injection.error;
    return -1;
  }
  return result;
}

class WriteFaultsTest : public ::testing::TestWithParam<std::vector<std::string>> {
 protected:
  void SetUp() override {
    saved_ = ReportWriteCalls();
    // A small buffer, so that a realistic report takes many write calls.
    ReportWriteCalls() = {InjectedWrite, InjectedClose, 16};
    test::CopyExamples(dir_);
    injection = {};
    reference_ = Run(normalStatus_);
    referenceFile_ = dir_.Read(ReportName());
    ASSERT_EQ(normalStatus_, 0);
    ASSERT_TRUE(reference_.ends_with("done.\n"));
    writes_ = injection.writes;
    ASSERT_GT(writes_, 10);
  }

  void TearDown() override { ReportWriteCalls() = saved_; }

  std::string ReportName() const {
    const std::vector<std::string>& args = GetParam();
    if (!args.empty() && args.back() == "/f") return "ROLLCRDF.TXT";
    if (!args.empty() && args.back() == "/p") return "ROLLCRDP.TXT";
    return "ROLLCARD.CSV";
  }

  std::string Run(int& status) {
    test::ScopedCwd cwd(dir_.path());
    StringConsole console;
    status = rollcard::Run(GetParam(), console, kToday);
    return console.text();
  }

  // The normal output with the writer's "done.\n" replaced by the error line.
  std::string Failed(int error) const {
    std::string expected = reference_.substr(0, reference_.size() - 6);
    return expected + "Error writing file " + ReportName() + " (" + std::to_string(error) + ").\n";
  }

  test::TempDir dir_;
  WriteCalls saved_{};
  std::string reference_;
  std::string referenceFile_;
  int normalStatus_ = -1;
  long writes_ = 0;
};

TEST_P(WriteFaultsTest, EachFailingWriteIsReported) {
  std::printf("%ld write calls, each failed in turn\n", writes_);
  for (long k = 1; k <= writes_; ++k) {
    const int error = k % 2 ? EIO : ENOSPC;
    injection = {.failWrite = k, .error = error};
    int status = 0;
    EXPECT_EQ(Run(status), Failed(error)) << "write " << k;
    EXPECT_EQ(status, error) << "write " << k;
  }
}

TEST_P(WriteFaultsTest, FailingCloseIsReported) {
  injection = {.error = EDQUOT, .failClose = true};
  int status = 0;
  EXPECT_EQ(Run(status), Failed(EDQUOT));
  EXPECT_EQ(status, EDQUOT);
}

TEST_P(WriteFaultsTest, ShortWritesStillGiveTheWholeFile) {
  injection = {.shortWrites = true};
  int status = -1;
  EXPECT_EQ(Run(status), reference_);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(dir_.Read(ReportName()), referenceFile_);
  EXPECT_GT(injection.writes, writes_);
}

INSTANTIATE_TEST_SUITE_P(AllReports, WriteFaultsTest,
                         ::testing::Values(std::vector<std::string>{}, std::vector<std::string>{"/!"},
                                           std::vector<std::string>{"/f"}, std::vector<std::string>{"/p"}));

}  // namespace
}  // namespace rollcard
