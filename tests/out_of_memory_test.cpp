// Memory exhaustion at every allocation of a small real run: this binary replaces the global allocation
// functions with a countdown that fails the n-th allocation. Each run must either finish with the normal
// output and report, or print "Out of memory." and return 12, with everything before it as in the normal run,
// the earlier report as it was and no temporary file left.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/run.h"
#include "platform/console.h"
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
  test::CopyExamples(dir);
  const std::string report = test::ReportName(GetParam());
  const Outcome normal = RunWithLimit(dir.path(), GetParam(), -1);
  const long allocations = allocationsMade;
  const std::string normalReport = dir.Read(report);
  const std::string earlier = "an earlier report\r\n";
  ASSERT_EQ(normal.status, 0);
  ASSERT_GT(allocations, 20);  // a real run, not one cut short: the text arena makes few allocations
  long failures = 0;
  for (long n = 0; n < allocations; ++n) {
    dir.Write(report, earlier);
    const Outcome outcome = RunWithLimit(dir.path(), GetParam(), n);
    EXPECT_EQ(test::HiddenFiles(dir), std::vector<std::string>{}) << "allocation " << n;
    if (outcome.status == 0) {
      EXPECT_EQ(outcome.output, normal.output) << "allocation " << n;
      EXPECT_EQ(dir.Read(report), normalReport) << "allocation " << n;
      continue;
    }
    EXPECT_EQ(dir.Read(report), earlier) << "allocation " << n;
    ++failures;
    EXPECT_EQ(outcome.status, 12) << "allocation " << n;
    const std::string tail = "Out of memory.\n";
    ASSERT_TRUE(outcome.output.ends_with(tail)) << "allocation " << n << ": " << outcome.output;
    const std::string before = outcome.output.substr(0, outcome.output.size() - tail.size());
    EXPECT_EQ(normal.output.substr(0, before.size()), before) << "allocation " << n;
    EXPECT_NE(before.size(), normal.output.size()) << "allocation " << n << " claimed success";
  }
  EXPECT_GT(failures, allocations / 2);
  std::printf("%ld allocations, %ld of them ending the run\n", allocations, failures);
}

// The change report against a kept export, each run from the same start: one that runs out of memory before the
// report is in place keeps nothing; one that runs out while keeping leaves no part of the new kept export.
TEST(ChangeReportOutOfMemoryTest, ReportAndWhatItKeeps) {
  namespace fs = std::filesystem;
  test::TempDir dir;
  test::CopyExamples(dir);
  fs::create_directories(dir.File("ROLLPREV/2026-11-29"));
  for (const char* name : {"MEMOUT.DAT", "UNITNAME.TXT", "ORGOUT.DAT", "HTVTOUT.DAT"}) {
    std::string bytes = dir.Read(name);
    if (std::string(name) == "MEMOUT.DAT") bytes.replace(bytes.find("555-0133"), 8, "555-0199");
    dir.Write(std::string("ROLLPREV/2026-11-29/") + name, bytes);
  }
  auto kept = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.File("ROLLPREV")))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  auto reset = [&] {
    for (const std::string& name : kept()) {
      if (name != "2026-11-29") fs::remove_all(dir.File("ROLLPREV/" + name));
    }
    dir.Write("ROLLCRDM.HTM", "an earlier report\r\n");
  };
  reset();
  const Outcome normal = RunWithLimit(dir.path(), {"/m"}, -1);
  const long allocations = allocationsMade;
  const std::string normalReport = dir.Read("ROLLCRDM.HTM");
  const std::vector<std::string> normalKept = kept();
  ASSERT_EQ(normal.status, 0);
  ASSERT_EQ(normalKept.size(), 2u);
  for (long n = 0; n < allocations; ++n) {
    reset();
    const Outcome outcome = RunWithLimit(dir.path(), {"/m"}, n);
    EXPECT_EQ(test::HiddenFiles(dir), std::vector<std::string>{}) << "allocation " << n;
    if (outcome.status == 0) {
      EXPECT_EQ(outcome.output, normal.output) << "allocation " << n;
      EXPECT_EQ(kept(), normalKept) << "allocation " << n;
      continue;
    }
    EXPECT_EQ(outcome.status, 12) << "allocation " << n;
    EXPECT_TRUE(outcome.output.ends_with("Out of memory.\n")) << "allocation " << n;
    // Kept whole, or not at all.
    const std::vector<std::string> now = kept();
    const bool reported = dir.Read("ROLLCRDM.HTM") == normalReport;
    EXPECT_TRUE(now == normalKept || now == std::vector<std::string>{"2026-11-29"}) << "allocation " << n;
    if (!reported) {
      EXPECT_EQ(now, std::vector<std::string>{"2026-11-29"}) << "allocation " << n;
    }
  }
  std::printf("%ld allocations\n", allocations);
}

INSTANTIATE_TEST_SUITE_P(AllReports, OutOfMemoryTest,
                         ::testing::Values(std::vector<std::string>{}, std::vector<std::string>{"/!"},
                                           std::vector<std::string>{"/f"}, std::vector<std::string>{"/p"},
                                           std::vector<std::string>{"/!", "/v"}, std::vector<std::string>{"/!", "/s"}));

}  // namespace
}  // namespace rollcard
