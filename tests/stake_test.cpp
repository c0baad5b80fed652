#include "model/stake.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/member_index.h"
#include "model/surname.h"

namespace rollcard {
namespace {

PERSON Member(std::int32_t position, std::int32_t memberId = 0, std::string givenName = "") {
  PERSON person;
  person.position = position;
  person.memberId = memberId;
  person.givenName = std::move(givenName);
  return person;
}

std::vector<std::int32_t> Positions(const std::vector<PERSON>& list) {
  std::vector<std::int32_t> positions;
  for (const PERSON& p : list) positions.push_back(p.position);
  return positions;
}

std::vector<std::string> Names(const std::vector<PERSON>& list) {
  std::vector<std::string> names;
  for (const PERSON& p : list) names.push_back(p.givenName);
  return names;
}

FAMILY Household(std::int32_t familyId, std::int32_t unitNumber, std::string surname = "") {
  FAMILY family;
  family.familyId = familyId;
  family.unitNumber = unitNumber;
  family.surname = std::move(surname);
  return family;
}

TEST(FamilyTest, MembersEndInAscendingPositionWithArrivalOrderForTies) {
  FAMILY family;
  for (auto [position, name] : {std::pair{3, "c"}, {1, "a"}, {2, "b"}}) {
    family.InsertByPosition(position <= 2 ? family.heads : family.others, Member(position, 0, name));
  }
  for (auto [position, name] : {std::pair{4, "d"}, {3, "first3"}, {3, "second3"}, {0, "zero"}, {-5, "neg"}}) {
    family.InsertByPosition(family.others, Member(position, 0, name));
  }
  family.OrderByPosition();
  EXPECT_EQ(Positions(family.heads), (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(Names(family.others), (std::vector<std::string>{"neg", "zero", "c", "first3", "second3", "d"}));
}

TEST(FamilyTest, FindsFirstMatchWithHeadsBeforeOthers) {
  FAMILY family;
  family.InsertByPosition(family.others, Member(3, 7, "other"));
  family.InsertByPosition(family.heads, Member(1, 7, "head"));
  family.InsertByPosition(family.others, Member(3, 8, "second3"));
  family.OrderByPosition();
  EXPECT_EQ(family.FindByMemberId(7)->givenName, "head");
  EXPECT_EQ(family.FindByMemberId(8)->givenName, "second3");
  EXPECT_EQ(family.FindByMemberId(9), nullptr);
  EXPECT_EQ(family.FindByPosition(3)->givenName, "other");
  EXPECT_EQ(family.FindByPosition(1)->givenName, "head");
  EXPECT_EQ(family.FindByPosition(2), nullptr);
}

TEST(StakeTest, FindFamilyMatchesUnitOrAnyUnitForMinusOne) {
  STAKE stake;
  EXPECT_EQ(stake.FindFamily(1234, -1), nullptr);
  stake.AddFamily(Household(1234, 7, "first"));
  stake.AddFamily(Household(1234, 9, "second"));
  stake.AddFamily(Household(55, 9, "third"));
  EXPECT_EQ(stake.FindFamily(1234, 9)->surname, "second");
  EXPECT_EQ(stake.FindFamily(1234, -1)->surname, "first");
  EXPECT_EQ(stake.FindFamily(55, 7), nullptr);
  // After the sort the lookups still give the first household of the (new) list.
  stake.SortFamilies();
  EXPECT_EQ(stake.FindFamily(1234, -1)->surname, "first");
  EXPECT_EQ(stake.FindFamily(55, 9)->surname, "third");
}

TEST(StakeTest, LaterUnitWithSameNumberWins) {
  STAKE stake;
  EXPECT_FALSE(stake.FindUnitName(5));
  stake.AddUnit({5, "North"});
  stake.AddUnit({6, ""});
  stake.AddUnit({5, "South"});
  EXPECT_EQ(*stake.FindUnitName(5), "South");
  EXPECT_EQ(*stake.FindUnitName(6), "");
  ASSERT_EQ(stake.units().size(), 3u);
  EXPECT_EQ(stake.units().front().name, "South");  // newest first
}

TEST(StakeTest, SortIsStableAndFoldsCase) {
  STAKE stake;
  stake.SortFamilies();  // an empty list stays empty
  EXPECT_TRUE(stake.families().empty());
  int id = 0;
  for (const char* surname : {"Smith", "Leeds", "SMITH", "", "Lee", "smith", "Oakley", "O'Neil"}) {
    stake.AddFamily(Household(++id, 0, surname));
  }
  stake.SortFamilies();
  std::vector<std::int32_t> order;
  for (const FAMILY& family : stake.families()) order.push_back(family.familyId);
  EXPECT_EQ(order, (std::vector<std::int32_t>{4, 5, 2, 8, 7, 1, 3, 6}));
}

TEST(StakeTest, SortAgreesWithAStableSortByTheSurnameComparison) {
  std::mt19937 random(11);
  const std::string alphabet = std::string("aAbB'[z ") + '\0' + "\xE9\xC9";
  STAKE stake;
  std::vector<std::pair<std::string, std::int32_t>> expected;
  for (std::int32_t id = 0; id < 2000; ++id) {
    std::string surname = (random() % 2) ? "Commonprefix" : "";
    for (std::size_t n = random() % 4; n > 0; --n) surname += alphabet[random() % alphabet.size()];
    stake.AddFamily(Household(id, 0, surname));
    expected.emplace_back(surname, id);
  }
  std::stable_sort(expected.begin(), expected.end(),
                   [](const auto& a, const auto& b) { return CompareSurnames(a.first, b.first) < 0; });
  stake.SortFamilies();
  for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(stake.families()[i].familyId, expected[i].second) << i;
}

// The index must give what asking each household in list order would give, whatever the data.
TEST(MemberIndexTest, AgreesWithWalkingTheHouseholds) {
  std::mt19937 random(7);
  STAKE stake;
  for (int f = 0; f < 300; ++f) {
    FAMILY family = Household(f, 0);
    int members = static_cast<int>(random() % 6);
    for (int m = 0; m < members; ++m) {
      std::int32_t position = static_cast<std::int32_t>(random() % 5);
      family.InsertByPosition(position == 1 || position == 2 ? family.heads : family.others,
                              Member(position, static_cast<std::int32_t>(random() % 200)));
    }
    family.OrderByPosition();
    stake.AddFamily(std::move(family));
  }
  MemberIndex index(stake);
  for (std::int32_t memberId = 0; memberId < 210; ++memberId) {
    PERSON* walked = nullptr;
    for (FAMILY& family : stake.families()) {
      if ((walked = family.FindByMemberId(memberId))) break;
    }
    EXPECT_EQ(index.FindByMemberId(memberId), walked) << memberId;
  }
}

}  // namespace
}  // namespace rollcard
