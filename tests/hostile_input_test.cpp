// Input crafted to slow the run down: unit numbers that all fall into one bucket of a hash table whose hash is
// the identity, as the standard library's is for integers. The run must not notice.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

#include "test_util.h"

namespace rollcard {
namespace {

constexpr int kHouseholds = 20000;

// One member per household, all of household number 1, in units of the given numbers.
std::string Stake(const std::vector<std::uint32_t>& units) {
  std::string bytes;
  for (std::size_t i = 0; i < units.size(); ++i) {
    bytes += test::MemberLine(
                 {.household = "1", .name = "Crafted, No" + std::to_string(i), .unit = std::to_string(units[i])}) +
             "\r\n";
  }
  return bytes;
}

// The best of three runs of the binary, in seconds.
double BestRun(const test::TempDir& dir) {
  double best = 1e9;
  for (int i = 0; i < 3; ++i) {
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(test::RunBinary(dir.path(), {"/xc", "/xt"}).status, 0);
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

TEST(HostileInputTest, UnitNumbersCollidingInAnIdentityHashDoNotSlowTheRun) {
  // The bucket count that an identity-hashed table of this many keys ends with: multiples of it share a bucket.
  std::unordered_map<std::uint64_t, int> table;
  for (int i = 0; i < kHouseholds; ++i) table.emplace(i, i);
  const std::uint32_t buckets = static_cast<std::uint32_t>(table.bucket_count());
  std::vector<std::uint32_t> crafted, random;
  std::mt19937 generator(7);
  for (std::uint32_t i = 1; i <= kHouseholds; ++i) {
    crafted.push_back(i * buckets);
    random.push_back(generator() % 2'000'000'000u);
  }
  test::TempDir craftedDir, randomDir;
  craftedDir.Write("MEMOUT.DAT", Stake(crafted));
  randomDir.Write("MEMOUT.DAT", Stake(random));
  const double craftedSeconds = BestRun(craftedDir);
  const double randomSeconds = BestRun(randomDir);
  std::printf("%d households: crafted units %.3f s, random units %.3f s\n", kHouseholds, craftedSeconds, randomSeconds);
  EXPECT_LE(craftedSeconds, 2 * randomSeconds);
}

}  // namespace
}  // namespace rollcard
