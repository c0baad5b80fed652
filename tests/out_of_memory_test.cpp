// Memory exhaustion at every allocation of a small real run: this binary replaces the global allocation
// functions with a countdown that fails the n-th allocation. Each run must either finish with the normal
// output and report, or print "Out of memory." and return 12, with everything before it as in the normal run,
// the earlier report as it was unless the run had said "done." for it, and no temporary file left. The change
// report then keeps the export whole or not at all, and not at all without its report.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/run.h"
#include "export_files.h"
#include "platform/console.h"
#include "platform/parallel.h"
#include "test_util.h"

namespace {

// -1: no limit. Otherwise the number of allocations that still succeed.
long allocationsLeft = -1;
long allocationsMade = 0;

void* Allocate(std::size_t size, bool mayThrow) {
  if (allocationsLeft == 0) {
    if (mayThrow) throw std::bad_alloc();
    return nullptr;
  }
  if (allocationsLeft > 0) --allocationsLeft;
  ++allocationsMade;
  void* p = std::malloc(size ? size : 1);
  if (!p && mayThrow) throw std::bad_alloc();
  return p;
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size, true); }
void* operator new[](std::size_t size) { return Allocate(size, true); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, false); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, false); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace rollcard {
namespace {

// Console output into memory reserved up front, so that capturing it never allocates.
class FixedConsole : public Console {
 public:
  FixedConsole() { text_.reserve(1 << 20); }
  void Write(std::string_view text) override {
    if (text_.size() + text.size() <= text_.capacity()) text_.append(text);
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

struct Outcome {
  std::string output;
  int status;
};

Outcome RunWithLimit(const std::string& dir, const std::vector<std::string>& args, long limit) {
  test::ScopedCwd cwd(dir);
  FixedConsole console;
  allocationsMade = 0;
  allocationsLeft = limit;
  int status = Run(args, console, SystemFiles(), test::kRunDate);
  allocationsLeft = -1;
  return {console.text(), status};
}

class OutOfMemoryTest : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(OutOfMemoryTest, EveryAllocationMayFail) {
  test::TempDir dir;
  test::CopyExamplesForEveryReport(dir);
  const std::string report = test::ReportName(GetParam());
  const std::string earlier = "an earlier report\r\n";
  const std::vector<std::string> keptBefore = test::Names(dir.File("ROLLPREV"));
  auto reset = [&] {
    test::ForgetKept(dir);
    dir.Write(report, earlier);
  };
  reset();
  const Outcome normal = RunWithLimit(dir.path(), GetParam(), -1);
  const long allocations = allocationsMade;
  const std::string normalReport = dir.Read(report);
  const std::vector<std::string> normalKept = test::Names(dir.File("ROLLPREV"));
  ASSERT_EQ(normal.status, 0);
  ASSERT_GT(allocations, 20);  // a real run, not one cut short: the text arena makes few allocations
  // Where the report's "done." ends: a run that gets that far has its report in place.
  const std::size_t reportDone = normal.output.find("done.\n", normal.output.find("Writing ")) + 6;
  long failures = 0;
  for (long n = 0; n < allocations; ++n) {
    reset();
    const Outcome outcome = RunWithLimit(dir.path(), GetParam(), n);
    EXPECT_EQ(test::HiddenFiles(dir), std::vector<std::string>{}) << "allocation " << n;
    const std::vector<std::string> kept = test::Names(dir.File("ROLLPREV"));
    if (outcome.status == 0) {
      EXPECT_EQ(outcome.output, normal.output) << "allocation " << n;
      EXPECT_EQ(dir.Read(report), normalReport) << "allocation " << n;
      EXPECT_EQ(kept, normalKept) << "allocation " << n;
      continue;
    }
    ++failures;
    EXPECT_EQ(outcome.status, 12) << "allocation " << n;
    const std::string tail = "Out of memory.\n";
    ASSERT_TRUE(outcome.output.ends_with(tail)) << "allocation " << n << ": " << outcome.output;
    const std::string before = outcome.output.substr(0, outcome.output.size() - tail.size());
    EXPECT_EQ(normal.output.substr(0, before.size()), before) << "allocation " << n;
    EXPECT_NE(before.size(), normal.output.size()) << "allocation " << n << " claimed success";
    const bool reported = before.size() >= reportDone;
    EXPECT_EQ(dir.Read(report), reported ? normalReport : earlier) << "allocation " << n;
    // Kept whole, or not at all; and nothing without its report.
    EXPECT_TRUE(kept == keptBefore || (reported && kept == normalKept)) << "allocation " << n;
  }
  EXPECT_GT(failures, allocations / 2);
  std::printf("%ld allocations, %ld of them ending the run\n", allocations, failures);
}

// Here, where an allocation can be made to fail: making room for the workers fails before the caller's thread
// gets to its own work, which is then done once all the same, and every task runs.
TEST(RunInParallelTest, CallersWorkRunsOnceWhenTheThreadsGetNoMemory) {
  int meanwhileRuns = 0;
  int taskRuns[3] = {};
  const Task task = [&](std::size_t index, std::size_t /*worker*/) { ++taskRuns[index]; };
  const std::function<void()> meanwhile = [&] { ++meanwhileRuns; };
  allocationsLeft = 0;
  RunInParallel(3, 2, task, meanwhile);
  allocationsLeft = -1;
  EXPECT_EQ(meanwhileRuns, 1);
  for (int runs : taskRuns) EXPECT_GE(runs, 1);
}

INSTANTIATE_TEST_SUITE_P(
    AllReports, OutOfMemoryTest,
    ::testing::ValuesIn(std::vector<std::vector<std::string>>{
        {}, {"/!"}, {"/f"}, {"/p"}, {"/!", "/v"}, {"/!", "/s"}, {"/d"}, {"/b"}, {"/o"}, {"/t"}, {"/m"}}));

}  // namespace
}  // namespace rollcard
