// Writes a synthetic, seeded stake export into a folder: MEMOUT.DAT (type 3, CR LF), UNITNAME.TXT, ORGOUT.DAT
// and HTVTOUT.DAT, with households of 1 to 12 members, callings for about 40% of adults and teaching
// assignments for most members. Every name is made up from syllables.
//
// Shaped like real wards: household and member numbers run on through the stake, so that they repeat only where
// their five columns force it (past 99,999), and about one line in a thousand of the optional files is unmatched.
// Each unit has a hundred pairs of home teachers and eighty of visiting teachers: four households in five have
// home teachers, one pair for all their members, and nine adult women in ten have visiting teachers.
// With --crowded, the shape of a worst case: every unit numbers its households 1 to 400, so that teaching
// assignments pile onto the first unit's households and many are unmatched.
// With --changed, the same stake as without it a month later: about 1% of its households changed, by a draw
// of their own that leaves every other line as it was. A change is one of a new address and phone, a birth, a
// member gone, the household gone, a household come after it, or a new calling.
//
// Usage: rollcard-generate MEMBERS FOLDER [SEED] [--crowded | --changed]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "export_lines.h"

namespace {

constexpr int kHouseholdsPerUnit = 400;
constexpr int kHomePairs = 100;
constexpr int kVisitingPairs = 80;

class Generator {
 public:
  explicit Generator(unsigned seed) : random_(seed) {}

  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }

  std::string Name() {
    static const char* const kSyllables[] = {"ba", "ker", "lin", "do",  "ra", "vel", "mon", "ta",  "shi", "gor",
                                             "al", "den", "fi",  "wen", "ro", "sa",  "th",  "quo", "mer", "el"};
    std::string name;
    int syllables = Uniform(2, 4);
    for (int i = 0; i < syllables; ++i) name += kSyllables[Uniform(0, 19)];
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
  }

 private:
  std::mt19937 random_;
};

// What --changed does to a household.
enum class Change { None, NewAddress, Birth, MemberGone, MovedOut, MovedIn, NewCalling };

std::string Digits(long value, int width) {
  std::string text = std::to_string(value % static_cast<long>(std::pow(10, width)));
  return std::string(static_cast<std::size_t>(width) - std::min<std::size_t>(text.size(), width), '0') + text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: rollcard-generate MEMBERS FOLDER [SEED] [--crowded | --changed]\n";
    return 2;
  }
  const long members = std::atol(argv[1]);
  const std::string folder = argv[2];
  Generator gen(argc > 3 ? static_cast<unsigned>(std::atol(argv[3])) : 1u);
  const bool crowded = argc > 4 && std::string(argv[4]) == "--crowded";
  const bool changed = argc > 4 && std::string(argv[4]) == "--changed";
  // The changes draw from a generator of their own, so that the stake's own draws stay as they were.
  Generator later(argc > 3 ? static_cast<unsigned>(std::atol(argv[3])) + 7919u : 7920u);

  std::ofstream memout(folder + "/MEMOUT.DAT", std::ios::binary);
  std::ofstream orgout(folder + "/ORGOUT.DAT", std::ios::binary);
  std::ofstream htvt(folder + "/HTVTOUT.DAT", std::ios::binary);
  std::ofstream units(folder + "/UNITNAME.TXT", std::ios::binary);

  static const char* const kCallings[][2] = {{"EQ", "Elders Quorum Teacher"}, {"RS", "Relief Society Teacher"},
                                             {"PRI", "Primary Teacher"},      {"SS", "Sunday School Teacher"},
                                             {"YW", "Young Women Adviser"},   {"CLK", "Assistant Clerk"}};
  long memberNumber = 0;
  long household = 0;
  int unit = 0;
  // A teacher's name is "Surname, Given"; a pair's second teacher is now and then missing.
  const auto teacher = [&gen] {
    const std::string surname = gen.Name();
    return surname + ", " + gen.Name();
  };
  std::vector<std::pair<std::string, std::string>> homePairs, visitingPairs;
  const auto pairs = [&](int count) {
    std::vector<std::pair<std::string, std::string>> made;
    for (int i = 0; i < count; ++i) {
      std::string first = teacher();
      made.emplace_back(first, gen.Chance(0.8) ? teacher() : std::string());
    }
    return made;
  };
  while (memberNumber < members) {
    if (household % kHouseholdsPerUnit == 0) {
      ++unit;
      units << unit << '\t' << gen.Name() << " Ward\r\n";
      homePairs = pairs(kHomePairs);
      visitingPairs = pairs(kVisitingPairs);
    }
    ++household;
    const long householdNumber = crowded ? household % kHouseholdsPerUnit + 1 : (household - 1) % 99999 + 1;
    const std::string surname = gen.Name();
    const std::string address = std::to_string(gen.Uniform(1, 999)) + " " + gen.Name() + " Street";
    const std::string city = gen.Name() + ", ST";
    const std::string zip = Digits(gen.Uniform(10000, 99999), 5);
    const std::string phone = "555-" + Digits(gen.Uniform(0, 9999), 4);
    const int size = static_cast<int>(std::min<long>(gen.Uniform(1, 12), members - memberNumber));
    const int homePair = gen.Chance(0.8) ? gen.Uniform(0, kHomePairs - 1) : -1;
    const Change change = changed && later.Chance(0.01) ? static_cast<Change>(later.Uniform(1, 6)) : Change::None;
    // A number five columns wide that no member or household of this unit has: a third or a half of the range
    // away from it.
    const auto elsewhere = [](long number, long away) { return Digits((number + away - 1) % 99999 + 1, 5); };
    const std::string movedAddress = change == Change::NewAddress ? later.Name() + " Road" : address;
    const std::string movedPhone = change == Change::NewAddress ? "555-" + Digits(later.Uniform(0, 9999), 4) : phone;
    for (int p = 1; p <= size; ++p) {
      ++memberNumber;
      // Every draw is made as before; a change only decides what is written.
      const bool written = change != Change::MovedOut && !(change == Change::MemberGone && p == size && p > 2);
      const bool adult = p <= 2;
      const int year = adult ? gen.Uniform(1940, 2000) : gen.Uniform(2001, 2025);
      std::string name = surname + ", " + gen.Name();
      if (gen.Chance(0.3)) name.append(" ").append(gen.Name());
      const int day = gen.Uniform(1, 28);
      const int month = gen.Uniform(1, 12);
      const bool male = gen.Chance(0.5);
      const bool sealed = adult && gen.Chance(0.7);
      if (written) {
        memout << rollcard::test::MemberLine({.household = Digits(householdNumber, 5),
                                              .position = Digits(p, 2),
                                              .name = name,
                                              .memberNumber = Digits(memberNumber, 5),
                                              .address = movedAddress,
                                              .city = city,
                                              .zip = zip,
                                              .birthDate = std::to_string(year) + Digits(month, 2) + Digits(day, 2),
                                              .sex = male ? "M" : "F",
                                              .status = "E",
                                              .married = adult ? "Y" : "N",
                                              .spouseIsMember = adult ? "Y" : "N",
                                              .sealedToSpouse = sealed ? "Y" : "N",
                                              .sealedToPriorSpouse = "N",
                                              .phone = movedPhone,
                                              .unit = std::to_string(unit)})
               << "\r\n";
      }
      if (p == size && change == Change::Birth) {
        memout << rollcard::test::MemberLine({.household = Digits(householdNumber, 5),
                                              .position = Digits(p + 1, 2),
                                              .name = surname + ", " + later.Name(),
                                              .memberNumber = elsewhere(memberNumber, 50000),
                                              .address = address,
                                              .city = city,
                                              .zip = zip,
                                              .birthDate = "2026" + Digits(later.Uniform(1, 12), 2) + "01",
                                              .sex = "F",
                                              .phone = phone,
                                              .unit = std::to_string(unit)})
               << "\r\n";
      }
      if (p == 1 && change == Change::NewCalling) {
        orgout << rollcard::test::CallingLine(Digits(memberNumber, 5), "CLK", "Assistant Clerk", "2612") << "\r\n";
      }

      if (adult && gen.Chance(0.4)) {
        const auto& kind = kCallings[gen.Uniform(0, 5)];
        // The holder's number, or now and then one that no member has (while the stake leaves one free).
        const bool unmatched = !crowded && members < 99999 && gen.Chance(0.001);
        const int sinceMonth = gen.Uniform(1, 12);
        const int since = gen.Uniform(0, 25);
        if (written) {
          orgout << rollcard::test::CallingLine(Digits(unmatched ? 99999 : memberNumber, 5), kind[0], kind[1],
                                                Digits(since, 2) + Digits(sinceMonth, 2))
                 << "\r\n";
        }
      }
      const auto assign = [&](char kind, const std::pair<std::string, std::string>& pair) {
        const std::string position = !crowded && gen.Chance(0.001) ? "99" : Digits(p, 2);
        if (written) {
          htvt << rollcard::test::TeachersLine(kind, pair.first, pair.second, Digits(householdNumber, 5), position)
               << "\r\n";
        }
      };
      if (homePair >= 0) assign('H', homePairs[static_cast<std::size_t>(homePair)]);
      if (adult && !male && gen.Chance(0.9)) {
        assign('V', visitingPairs[static_cast<std::size_t>(gen.Uniform(0, kVisitingPairs - 1))]);
      }
    }
    if (change == Change::MovedIn) {
      const std::string newcomer = later.Name();
      const std::string street = std::to_string(later.Uniform(1, 999)) + " " + later.Name() + " Street";
      const int newcomers = later.Uniform(1, 4);
      for (int p = 1; p <= newcomers; ++p) {
        memout << rollcard::test::MemberLine({.household = elsewhere(householdNumber, 50000),
                                              .position = Digits(p, 2),
                                              .name = newcomer + ", " + later.Name(),
                                              .memberNumber = elsewhere(memberNumber + p, 33333),
                                              .address = street,
                                              .city = city,
                                              .zip = zip,
                                              .birthDate = std::to_string(later.Uniform(1950, 2020)) + "0615",
                                              .sex = p == 1 ? "M" : "F",
                                              .phone = "555-" + Digits(later.Uniform(0, 9999), 4),
                                              .unit = std::to_string(unit)})
               << "\r\n";
      }
    }
  }
  if (!memout || !orgout || !htvt || !units) {
    std::cerr << "rollcard-generate: cannot write into " << folder << "\n";
    return 1;
  }
  return 0;
}
