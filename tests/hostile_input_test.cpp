// Input crafted to slow the run down: unit numbers that all fall into one bucket of a hash table whose hash is
// the identity, as the standard library's is for integers, surnames that share most of their bytes, members
// alike in every field, and a long WITHHELD.TXT. The run must not notice: no report takes more than twice as
// long as on ordinary input of the same size, and the withheld lines cost the directory little.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "export_files.h"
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

// The processor time of runs of the binary, in seconds, the best of five for each folder, their runs taken in
// turns so that all of them meet the same load: time the machine gave to others counts for none.
std::vector<double> BestTimesInTurns(const std::vector<const test::TempDir*>& dirs,
                                     const std::vector<std::string>& args = {"/xc", "/xt"}) {
  const auto cpu = [] {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
  };
  std::vector<double> best(dirs.size(), 1e9);
  for (int i = 0; i < 5; ++i) {
    for (std::size_t d = 0; d < dirs.size(); ++d) {
      const double start = cpu();
      EXPECT_EQ(test::RunBinary(dirs[d]->path(), args).status, 0);
      best[d] = std::min(best[d], cpu() - start);
    }
  }
  return best;
}

std::pair<double, double> BestTimesSideBySide(const test::TempDir& a, const test::TempDir& b,
                                              const std::vector<std::string>& args) {
  const std::vector<double> best = BestTimesInTurns({&a, &b}, args);
  return {best[0], best[1]};
}

constexpr int kSortedHouseholds = 90000;

// Households of one member each, with surnames of 36 bytes from `surname` and ", Al" after them: a membership
// file of type 1 cut after the name, so that reading is cheap and the sort weighs.
template <class Surname>
std::string OneMemberHouseholds(Surname surname) {
  std::string bytes;
  for (int i = 1; i <= kSortedHouseholds; ++i) {
    bytes += test::MemberLine({.household = std::to_string(i), .name = surname() + ", Al"}).substr(0, 60) + "\r\n";
  }
  return bytes;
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
  const auto [craftedSeconds, randomSeconds] = BestTimesSideBySide(craftedDir, randomDir, {"/xc", "/xt"});
  std::printf("%d households: crafted units %.3f s, random units %.3f s\n", kHouseholds, craftedSeconds, randomSeconds);
  EXPECT_LE(craftedSeconds, 2 * randomSeconds);
}

// Surnames that share all but their last three bytes, and surnames that differ only at every eighth byte (and
// the last three), so that each eight bytes split the ties in two and every depth of the sort is reached,
// against random surnames of the same length: the contact list and the family report.
TEST(HostileInputTest, SurnamesThatShareTheirBeginningsDoNotSlowTheSort) {
  std::mt19937 generator(3);
  const auto letters = [&](std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += static_cast<char>('A' + generator() % 26);
    return text;
  };
  const auto split = [&] {
    std::string text;
    for (std::size_t i = 0; i < 33; ++i) text += i % 8 == 7 ? static_cast<char>('A' + generator() % 2) : 'Q';
    return text + letters(3);
  };
  test::TempDir randomDir, sharedDir, splitDir;
  randomDir.Write("MEMOUT.DAT", OneMemberHouseholds([&] { return letters(36); }));
  sharedDir.Write("MEMOUT.DAT", OneMemberHouseholds([&] { return std::string(33, 'Q') + letters(3); }));
  splitDir.Write("MEMOUT.DAT", OneMemberHouseholds(split));
  for (const char* report : {"/c", "/f"}) {
    const std::vector<double> seconds = BestTimesInTurns({&randomDir, &sharedDir, &splitDir}, {report});
    const double randomSeconds = seconds[0];
    const double sharedSeconds = seconds[1];
    const double splitSeconds = seconds[2];
    std::printf("%d households, %s: shared beginnings %.3f s, split at every eighth byte %.3f s, random %.3f s\n",
                kSortedHouseholds, report, sharedSeconds, splitSeconds, randomSeconds);
    EXPECT_LE(sharedSeconds, 2 * randomSeconds) << report;
    EXPECT_LE(splitSeconds, 2 * randomSeconds) << report;
  }
}

constexpr int kAlikeMembers = 200000;
constexpr std::size_t kCutAfterBirthDate = 326;  // a line of type 1

// A membership file for a run of /m that compares it with itself, kept as last month's in ROLLPREV, and a
// household that moved in since.
void WriteComparedWithItself(const test::TempDir& dir, const std::string& members) {
  std::filesystem::create_directories(dir.File("ROLLPREV/2026-11-29"));
  dir.Write("ROLLPREV/2026-11-29/MEMOUT.DAT", members);
  dir.Write("MEMOUT.DAT",
            members + test::MemberLine({.household = "0", .name = "New, Ned"}).substr(0, kCutAfterBirthDate) + "\r\n");
  test::SetModifiedDay(dir.File("MEMOUT.DAT"), {2026, 12, 20});
}

// One household of members alike in every field that the second way of matching compares, none with a member
// number, so that all of them go to it and find each other: against random members in households of four,
// each with its own number, whom the first way matches. Lines of type 1 cut after the birth date, so that
// reading is cheap and matching weighs.
TEST(HostileInputTest, MembersAlikeDoNotSlowTheChangeReport) {
  std::mt19937 generator(5);
  const auto letters = [&](std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += static_cast<char>('A' + generator() % 26);
    return text;
  };
  std::string alike, random;
  for (int i = 0; i < kAlikeMembers; ++i) {
    test::MemberRecord member{.household = "1", .position = i == 0 ? "01" : "03"};
    member.name = "Alikewise-Samesurname, Alexander Jonathan";
    member.birthDate = "19800101";
    alike += test::MemberLine(member).substr(0, kCutAfterBirthDate) + "\r\n";
    member.household = std::to_string(i / 4 + 1);
    member.position = i % 4 == 0 ? "01" : "03";
    member.name = letters(20) + ", " + letters(18);
    member.memberNumber = std::to_string(i % 4 + 1);
    member.birthDate = "19" + std::to_string(10 + generator() % 90) + "0" + std::to_string(1 + generator() % 9) + "1" +
                       std::to_string(generator() % 9);
    random += test::MemberLine(member).substr(0, kCutAfterBirthDate) + "\r\n";
  }
  test::TempDir alikeDir, randomDir;
  WriteComparedWithItself(alikeDir, alike);
  WriteComparedWithItself(randomDir, random);
  // The first run keeps the export, which the others find kept.
  ASSERT_EQ(test::RunBinary(alikeDir.path(), {"/m"}).status, 0);
  ASSERT_EQ(test::RunBinary(randomDir.path(), {"/m"}).status, 0);
  const auto [alikeSeconds, randomSeconds] = BestTimesSideBySide(alikeDir, randomDir, {"/m"});
  std::printf("%d members compared with themselves: one household alike %.3f s, random %.3f s\n", kAlikeMembers,
              alikeSeconds, randomSeconds);
  EXPECT_LE(alikeSeconds, 2 * randomSeconds);
}

// A WITHHELD.TXT of many lines, none of which names a household of the export, against none: the directory
// reads it and asks it about each household. What is left is reading the lines and one slot of a table each,
// some 150 to 250 ns a line, 1.3 to 2 times no file here on a quiet machine and up to 3 beside the other tests;
// a set of nodes took 1 µs a line, 6 times no file.
TEST(HostileInputTest, ALongWithheldFileDoesNotSlowTheDirectory) {
  constexpr int kLines = 300000;
  std::mt19937 generator(11);
  std::string members, withheld;
  for (int i = 1; i <= kSortedHouseholds; ++i) {
    members += test::MemberLine({.household = std::to_string(i), .name = "Member, No" + std::to_string(i)}) + "\r\n";
  }
  for (int i = 0; i < kLines; ++i) {
    withheld +=
        std::to_string(2000000 + generator() % 1000000000) + "\t" + std::to_string(generator() % 100000) + "\r\n";
  }
  test::TempDir withDir, withoutDir;
  withDir.Write("MEMOUT.DAT", members);
  withDir.Write("WITHHELD.TXT", withheld);
  withoutDir.Write("MEMOUT.DAT", members);
  const auto [with, without] = BestTimesSideBySide(withDir, withoutDir, {"/d"});
  std::printf("%d households' directory: %d withheld lines %.3f s, no file %.3f s\n", kSortedHouseholds, kLines, with,
              without);
  EXPECT_LE(with, 3.5 * without);
}

}  // namespace
}  // namespace rollcard
