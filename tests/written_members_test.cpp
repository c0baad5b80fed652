// The rules that every report shares, run over every writer: which heads a household writes, and whose birth
// date is shown whole. Each writer's own format is tested in its own file.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "report/address_book.h"
#include "report/audience.h"
#include "report/contact_list.h"
#include "report/family_report.h"
#include "report/member_directory.h"
#include "report/phone_list.h"
#include "report_fixtures.h"

namespace rollcard {
namespace {

using test::MakeMember;

// One row per report, giving the writers a common signature so that the tests below can loop over
// them. The flags say which checks apply to a writer; a new report needs only a new row in
// Writers().
struct Writer {
  const char* name;
  std::function<void(const Stake&, const Household&, bool includeSensitive, std::string&)> write;
  // When false, the birth date test skips the writer altogether.
  bool showsBirthDates;
  bool takesSensitive;  // /! changes what it writes
  // Picks which expected column of the birth date cases applies. Rows that leave it out are
  // checked as office reports.
  Audience audience = Audience::Office;
};

// The table is built on the first call and shared by both tests. The lambdas drop the
// includeSensitive argument for writers that have no such parameter, which is why those rows have
// takesSensitive false.
const std::vector<Writer>& Writers() {
  static const std::vector<Writer> writers = {
      {"contact list", WriteContactRow, true, true},
      {"family report", [](const Stake& s, const Household& h, bool, std::string& out) { WriteFamilyBlock(s, h, out); },
       true, false},
      {"phone list", [](const Stake& s, const Household& h, bool, std::string& out) { WritePhoneLine(s, h, out); },
       false, false},
      {"address book", WriteCard, true, true},
      {"member directory", WriteDirectoryBlock, true, true, Audience::Shared},
  };
  return writers;
}

// Runs one writer on a stake made from this household alone. The text starts empty, so the result
// is exactly what the writer added, and "" means it wrote nothing.
std::string Written(const Writer& writer, const test::TestHousehold& household, bool includeSensitive = false) {
  const Stake stake = test::StakeOf(household);
  std::string out;
  writer.write(stake, stake.households()[0], includeSensitive, out);
  return out;
}

// Two heads may share position 2: the one listed first is written, so Tansy appears and Thane
// doesn't. A lone head must not bring the " & " that joins a couple.
TEST(WrittenMembersTest, AtMostTwoHeadsAndNothingWithoutOne) {
  struct Case {
    const char* what;
    std::vector<test::TestMember> heads;
    std::vector<std::string> written, notWritten;
  } cases[] = {
      {"three heads",
       {MakeMember(1, "Onyx", "Trio", "M", {}), MakeMember(2, "Tansy", "Trio", "F", {}),
        MakeMember(2, "Thane", "Trio", "M", {})},
       {"Onyx", "Tansy"},
       {"Thane"}},
      {"one head", {MakeMember(1, "Onyx", "Trio", "M", {})}, {"Onyx"}, {" & "}},
      {"a position-2 head alone", {MakeMember(2, "Tansy", "Trio", "F", {})}, {"Tansy"}, {}},
  };
  for (const Writer& writer : Writers()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(writer.name) + ", " + c.what);
      test::TestHousehold household;
      household.surname = "Trio";
      household.heads = c.heads;
      const std::string out = Written(writer, household);
      for (const std::string& name : c.written) EXPECT_NE(out.find(name), std::string::npos) << out;
      for (const std::string& text : c.notWritten) EXPECT_EQ(out.find(text), std::string::npos) << out;
    }
    // Without a member at position 1 or 2 a household leaves no trace, whoever else it holds.
    test::TestHousehold headless;
    headless.surname = "Nohead";
    headless.others.push_back(MakeMember(3, "Kit", "Nohead", "M", {1990, 5, 17, 9}));
    EXPECT_EQ(Written(writer, headless), "") << writer.name;
  }
}

// The office's reports show children's birth years; the shared lists show no year unless /! asks for all.
TEST(WrittenMembersTest, FullBirthDateForChildrenOrWithSensitiveInformation) {
  // Without /!, an office report gives the full date only to a member who is not a head and is
  // under 21: 20 shows it, 21 doesn't, and a head aged 8 doesn't either.
  struct Case {
    bool head;
    int age;
    bool sensitive;
    bool fullDateInOffice, fullDateShared;
  } cases[] = {
      {false, 20, false, true, false}, {false, 21, false, false, false}, {true, 8, false, false, false},
      {false, 0, false, true, false},  {false, -2, false, true, false},  // born this year or after the run
      {true, 48, true, true, true},    {false, 21, true, true, true},    {false, 3, true, true, true},
  };
  for (const Writer& writer : Writers()) {
    if (!writer.showsBirthDates) continue;
    for (const Case& c : cases) {
      // A writer that ignores /! would still hide the year of the head aged 48, where these cases
      // expect it.
      if (c.sensitive && !writer.takesSensitive) continue;
      SCOPED_TRACE(std::string(writer.name) + (c.head ? ", head" : ", other") + " aged " + std::to_string(c.age) +
                   (c.sensitive ? ", /!" : ""));
      test::TestHousehold household;
      household.surname = "Year";
      // This head keeps the household from being skipped when the subject is not a head, and has
      // no birth date that could be mistaken for the subject's.
      household.heads.push_back(MakeMember(1, "Adult", "Year", "F", {}));
      // The age is passed beside the date, not worked out from it, so 1987 can serve for every
      // age, even -2.
      const test::TestMember member = MakeMember(c.head ? 2 : 3, "Subject", "Year", "M", {1987, 6, 16, c.age});
      (c.head ? household.heads : household.others).push_back(member);
      // The year alone tells a full date from a shortened one. Comparing for equality catches both
      // a missing year and one that should be hidden.
      EXPECT_EQ(Written(writer, household, c.sensitive).find("1987") != std::string::npos,
                writer.audience == Audience::Office ? c.fullDateInOffice : c.fullDateShared);
    }
  }
}

}  // namespace
}  // namespace rollcard
