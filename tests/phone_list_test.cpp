#include "report/phone_list.h"

#include <string>

#include <gtest/gtest.h>

#include "report_fixtures.h"

namespace rollcard {
namespace {

std::string Line(const test::Household& family) {
  const STAKE stake = test::StakeOf(family);
  std::string out;
  WritePhoneLine(stake, stake.families()[0], out);
  return test::Lines(out);
}

TEST(PhoneListTest, PhoneSurnameAndUpToTwoHeads) {
  test::Household family = test::SmithHousehold();
  EXPECT_EQ(Line(family), "555-0100\tSmith, John & Jane\n");
  family.heads.push_back(test::Person(2, "Third", "Smith", "F", {}));
  EXPECT_EQ(Line(family), "555-0100\tSmith, John & Jane\n");
  family.heads.resize(1);
  EXPECT_EQ(Line(family), "555-0100\tSmith, John\n");
  family.phone = {};
  EXPECT_EQ(Line(family), "\tSmith, John\n");
  family.heads.clear();
  EXPECT_EQ(Line(family), "");
}

TEST(PhoneListTest, PositionTwoOnlyHousehold) {
  test::Household family;
  family.heads.push_back(test::Person(2, "Ruth", "Dunmore", "F", {}));
  EXPECT_EQ(Line(family), "\t, Ruth\n");
}

}  // namespace
}  // namespace rollcard
