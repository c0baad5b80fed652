// What CompareStakes finds between pairs of small exports, read from files as a run reads them: every part of
// the change report, the two ways of matching members and what neither can match, withheld households, and the
// callings and teaching assignments compared only when asked.
#include "model/stake_changes.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export_files.h"

namespace rollcard {
namespace {

using test::ExportFiles;
using test::Find;
using test::MemberRecord;
using test::Person;

// A change in a few words: its part, what it is about, and the names or values it concerns.
std::string Describe(const Change& change, const Stake& earlier, const Stake& current) {
  auto given = [](const Stake& stake, std::uint32_t m) {
    return m == kWithheldMember ? std::string("(withheld)") : std::string(stake.members()[m].givenName());
  };
  auto surname = [](const Stake& stake, std::uint32_t h) { return std::string(stake.households()[h].surname); };
  switch (change.section) {
    case ChangeSection::MovedIn:
      return "in " + surname(current, change.current);
    case ChangeSection::MovedOut:
      return "out " + surname(earlier, change.earlier);
    case ChangeSection::NewMembers:
      return "new " + given(current, change.current);
    case ChangeSection::MembersGone:
      return "gone " + given(earlier, change.earlier);
    case ChangeSection::Unmatched:
      return change.earlier != kNoRecord ? "unmatched earlier " + given(earlier, change.earlier)
                                         : "unmatched current " + given(current, change.current);
    case ChangeSection::CallingsBegun: {
      const std::string title(current.callings()[change.record].title);
      if (change.field == ChangedField::Holder) {
        return "holder " + title + " " + given(earlier, change.earlier) + ">" + given(current, change.current);
      }
      return "begun " + title + " " + given(current, change.current);
    }
    case ChangeSection::CallingsEnded:
      return "ended " + std::string(earlier.callings()[change.record].title) + " " + given(earlier, change.earlier);
    case ChangeSection::AssignmentsChanged: {
      const bool added = change.field == ChangedField::Added;
      const TeachingAssignment& a = (added ? current : earlier).assignments()[change.record];
      return std::string(added ? "added " : "removed ") + given(current, change.current) + " " +
             static_cast<char>(a.kind) + " " + std::string(a.teacher1()) + "/" + std::string(a.teacher2());
    }
    case ChangeSection::Changed:
      break;
  }
  auto household = [&](std::string_view Household::*field) {
    return std::string(earlier.households()[change.earlier].*field) + ">" +
           std::string(current.households()[change.current].*field);
  };
  const Member* before = change.field >= ChangedField::Name ? &earlier.members()[change.earlier] : nullptr;
  const Member* now = change.field >= ChangedField::Name ? &current.members()[change.current] : nullptr;
  switch (change.field) {
    case ChangedField::Surname:
      return "surname " + household(&Household::surname);
    case ChangedField::Address:
      return "address " + household(&Household::address);
    case ChangedField::City:
      return "city " + household(&Household::city);
    case ChangedField::PostalCode:
      return "zip " + household(&Household::zip);
    case ChangedField::Phone:
      return "phone " + household(&Household::phone);
    case ChangedField::Name:
      return "name " + std::string(before->givenName()) + ">" + std::string(now->givenName()) + " " +
             std::string(before->surname()) + ">" + std::string(now->surname());
    case ChangedField::Household:
      return "household " + std::string(now->givenName()) + " " +
             std::to_string(earlier.households()[change.record].householdNumber) + ">" +
             std::to_string(current.households()[change.household].householdNumber);
    case ChangedField::BirthDate:
      return "birth " + std::string(now->givenName()) + " " + std::string(std::string_view(before->birthDate)) + ">" +
             std::string(std::string_view(now->birthDate));
    default:
      return "?";
  }
}

std::vector<std::string> Compare(const ExportFiles& before, const ExportFiles& after,
                                 const WithheldHouseholds& withheld = {}, CompareOptions options = {true, true}) {
  const LoadedExport earlier = test::Load(before);
  const LoadedExport current = test::Load(after);
  int steps = 0;
  const std::vector<Change> changes = CompareStakes(earlier.stake, current.stake, withheld, options, [&] { ++steps; });
  EXPECT_EQ(steps, static_cast<int>(current.stake.householdCount()));
  std::vector<std::string> described;
  for (const Change& change : changes) described.push_back(Describe(change, earlier.stake, current.stake));
  std::sort(described.begin(), described.end());
  return described;
}

TEST(StakeChangesTest, EachPartOfTheReport) {
  struct Case {
    std::string name;
    std::function<void(ExportFiles&)> edit;
    std::vector<std::string> expected;
  } cases[] = {
      {"nothing", [](ExportFiles&) {}, {}},
      {"a household moves in, another out",
       [](ExportFiles& f) {
         test::Drop(f, "Cole, Fay");
         f.members.push_back(Person("00004", "01", "Dunn, Gil", "401", "19910101"));
       },
       {"in Dunn", "out Cole"}},
      {"a birth and a member gone",
       [](ExportFiles& f) {
         test::Drop(f, "Baker, Ed");
         f.members.push_back(Person("00001", "04", "Abbott, Dot", "104", "20261201"));
       },
       {"gone Ed", "new Dot"}},
      {"the household's fields",
       [](ExportFiles& f) {
         MemberRecord& al = Find(f, "Abbott, Al");
         al.address = "9 New Road";
         al.city = "Stonefield, ST";
         al.zip = "99010";
         al.phone = "";
       },
       {"address 1 Elm Street>9 New Road", "city Millbrook, ST>Stonefield, ST", "phone 555-0101>", "zip 99001>99010"}},
      // A surname that changes at position 1 is the household's and the member's.
      {"a new surname",
       [](ExportFiles& f) { Find(f, "Cole, Fay").name = "Coleman, Fay"; },
       {"name Fay>Fay Cole>Coleman", "surname Cole>Coleman"}},
      {"a member's name and birth date",
       [](ExportFiles& f) {
         Find(f, "Abbott, Cy").name = "Abbott, Cyrus";
         Find(f, "Abbott, Cyrus").birthDate = "20100506";
       },
       {"birth Cyrus 20100505>20100506", "name Cy>Cyrus Abbott>Abbott"}},
      // A move between households of the unit is one line, not a member gone and one new.
      {"a move within the unit",
       [](ExportFiles& f) {
         MemberRecord& ed = Find(f, "Baker, Ed");
         ed.household = "00003";
         ed.position = "02";
       },
       {"household Ed 2>3"}},
      {"callings begun and ended",
       [](ExportFiles& f) {
         f.callings.erase(f.callings.begin());
         f.callings.push_back(test::CallingLine("301", "SS", "Sunday School Teacher", "2612"));
       },
       {"begun Sunday School Teacher Fay", "ended Elders Quorum President Al"}},
      {"a calling's new holder is one line",
       [](ExportFiles& f) { f.callings[1] = test::CallingLine("301", "PRI", "Primary Teacher", "2612"); },
       {"holder Primary Teacher Di>Fay"}},
      // Two of a title that change holders both: which one took over from whom is not guessed.
      {"two of one title change hands",
       [](ExportFiles& f) { f.callings.push_back(test::CallingLine("102", "PRI", "Primary Teacher", "2402")); },
       {"begun Primary Teacher Bea"}},
      {"teaching pairs added and removed",
       [](ExportFiles& f) {
         f.teachers[0] = test::TeachersLine('H', "Baker, Di", "Dunn, Gil", "00001", "01");
         f.teachers.push_back(test::TeachersLine('V', "Cole, Fay", "", "00001", "02"));
       },
       {"added Al H Baker, Di/Dunn, Gil", "added Bea V Cole, Fay/", "removed Al H Baker, Di/Cole, Fay"}},
      {"the same teaching pairs in another order",
       [](ExportFiles& f) {
         f.teachers.push_back(test::TeachersLine('V', "Cole, Fay", "", "00002", "01"));
         std::swap(f.teachers[1], f.teachers[2]);
       },
       {"added Di V Cole, Fay/"}},
      // A household that loses its heads is on no list any more, and its members go with it.
      {"a household without a head",
       [](ExportFiles& f) { test::Drop(f, "Baker, Di"); },
       {"ended Primary Teacher Di", "out Baker"}},
      // Unit numbers are part of the keys: the same numbers in another unit are another household.
      {"another unit",
       [](ExportFiles& f) {
         for (MemberRecord& m : f.members) {
           if (m.household == "00003") m.unit = "2000";
         }
       },
       {"in Cole", "out Cole"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExportFiles after = test::Base();
    c.edit(after);
    EXPECT_EQ(Compare(test::Base(), after), c.expected);
  }
}

// Members whose number is 0 or shared in their unit are matched by household, surname, given name and birth
// date; two that are alike in all of it cannot be told apart, and are listed as such.
TEST(StakeChangesTest, MembersWithoutAUsableNumber) {
  struct Case {
    std::string name;
    std::function<void(ExportFiles&)> before, after;
    std::vector<std::string> expected;
  } cases[] = {
      {"number 0 in both, found by name",
       [](ExportFiles& f) { Find(f, "Abbott, Cy").memberNumber = "00000"; },
       [](ExportFiles& f) {
         Find(f, "Abbott, Cy").memberNumber = "00000";
         Find(f, "Abbott, Al").phone = "555-0199";
       },
       {"phone 555-0101>555-0199"}},
      {"number 0, and a new birth date makes another member",
       [](ExportFiles& f) { Find(f, "Abbott, Cy").memberNumber = ""; },
       [](ExportFiles& f) {
         Find(f, "Abbott, Cy").memberNumber = "";
         Find(f, "Abbott, Cy").birthDate = "20100506";
       },
       {"gone Cy", "new Cy"}},
      {"a number shared in the earlier export only",
       [](ExportFiles& f) { Find(f, "Abbott, Cy").memberNumber = "102"; },
       [](ExportFiles& f) { Find(f, "Abbott, Cy").name = "Abbott, Cyrus"; },
       {"gone Cy", "new Cyrus"}},
      {"a shared number put right",
       [](ExportFiles& f) { Find(f, "Abbott, Cy").memberNumber = "102"; },
       [](ExportFiles&) {},
       {}},
      {"a shared number, each found by name",
       [](ExportFiles& f) { Find(f, "Baker, Ed").memberNumber = "201"; },
       [](ExportFiles& f) {
         Find(f, "Baker, Ed").memberNumber = "201";
         f.callings.clear();
       },
       {"ended Elders Quorum President Al", "ended Primary Teacher Di"}},
      {"twins alike in every field",
       [](ExportFiles& f) {
         Find(f, "Abbott, Cy").memberNumber = "0";
         f.members.push_back(Find(f, "Abbott, Cy"));
       },
       [](ExportFiles& f) {
         Find(f, "Abbott, Cy").memberNumber = "0";
         f.members.push_back(Find(f, "Abbott, Cy"));
       },
       {"unmatched current Cy", "unmatched current Cy", "unmatched earlier Cy", "unmatched earlier Cy"}},
      // Such twins' callings pair off as theirs: none began or ended, and none changed holder.
      {"twins alike in every field, one with a calling",
       [](ExportFiles& f) {
         f.members.push_back(Find(f, "Abbott, Cy"));
         f.callings.push_back(test::CallingLine("103", "YM", "Deacons Quorum President", "2501"));
       },
       [](ExportFiles& f) {
         f.members.push_back(Find(f, "Abbott, Cy"));
         f.callings.push_back(test::CallingLine("103", "YM", "Deacons Quorum President", "2501"));
       },
       {"unmatched current Cy", "unmatched current Cy", "unmatched earlier Cy", "unmatched earlier Cy"}},
      // A number is matched in its unit alone.
      {"the same number in two units",
       [](ExportFiles& f) {
         MemberRecord other = Person("00001", "01", "Zeller, Zed", "101", "19500101");
         other.unit = "2000";
         f.members.push_back(other);
       },
       [](ExportFiles& f) {
         MemberRecord other = Person("00001", "01", "Zeller, Zed", "101", "19500101");
         other.unit = "2000";
         f.members.push_back(other);
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExportFiles before = test::Base();
    ExportFiles after = test::Base();
    c.before(before);
    c.after(after);
    EXPECT_EQ(Compare(before, after), c.expected);
  }
}

TEST(StakeChangesTest, WithheldHouseholdsAndWhatIsNotCompared) {
  ExportFiles after = test::Base();
  test::Drop(after, "Cole, Fay");
  Find(after, "Baker, Di").phone = "555-0999";
  after.callings.clear();
  after.teachers.clear();
  WithheldHouseholds withheld;
  withheld.AddHouseholdNumber(3);
  withheld.AddHousehold(1000, 2);
  // Only the Abbotts are on the lists; their calling and teaching pair went, and so did the Bakers' calling,
  // whose holder is not named.
  EXPECT_EQ(Compare(test::Base(), after, withheld),
            (std::vector<std::string>{"ended Elders Quorum President Al", "ended Primary Teacher (withheld)",
                                      "removed Al H Baker, Di/Cole, Fay"}));
  EXPECT_EQ(Compare(test::Base(), after, withheld, {false, false}), std::vector<std::string>{});
}

// A household of the earlier export is withheld with the one it became: found by its own numbers, by a member's
// unit and member number, or by a member's name and birth date in any unit. A calling of a withheld member
// keeps its place with the holder unnamed, and a withheld teacher compares as one unnamed teacher.
TEST(StakeChangesTest, WhatTheWithheldHouseholdsLeaveOut) {
  auto colesMove = [](const char* household, const char* unit, const char* number) {
    return [=](ExportFiles& f) {
      MemberRecord& fay = Find(f, "Cole, Fay");
      fay.household = household;
      fay.unit = unit;
      fay.memberNumber = number;
    };
  };
  struct Case {
    std::string name;
    std::function<void(ExportFiles&)> before, after;
    std::vector<std::string> withheldLines;  // a household number, or a unit and a household number
    std::vector<std::string> expected;
  } cases[] = {
      {"renumbered, withheld by the new number", [](ExportFiles&) {}, colesMove("00007", "1000", "301"), {"7"}, {}},
      {"moved to another unit, withheld by unit and number",
       [](ExportFiles&) {},
       colesMove("00003", "2000", "301"),
       {"2000 3"},
       {}},
      {"moved and renumbered, found by name", [](ExportFiles&) {}, colesMove("00009", "2000", "955"), {"2000 9"}, {}},
      // Named by the earlier export's numbers only: the household as it is now is on the lists.
      {"named by its old number", [](ExportFiles&) {}, colesMove("00007", "1000", "301"), {"3"}, {"in Cole"}},
      // The same number in another unit is another member.
      {"a number of another unit",
       [](ExportFiles& f) { f.members.push_back(Person("00005", "01", "Zeller, Zed", "301", "19500101")); },
       [](ExportFiles& f) {
         f.members.push_back(Person("00005", "01", "Zeller, Zed", "301", "19500101"));
         f.members.back().phone = "555-0155";
         for (MemberRecord& m : f.members) {
           if (m.name == "Cole, Fay") m.unit = "2000";
         }
       },
       {"2000 3"},
       {"phone 555-0105>555-0155"}},
      {"a calling passed to a withheld member",
       [](ExportFiles&) {},
       [](ExportFiles& f) { f.callings[0] = test::CallingLine("201", "EQ", "Elders Quorum President", "2612"); },
       {"2"},
       {"holder Elders Quorum President Al>(withheld)"}},
      {"a calling passed from a withheld member",
       [](ExportFiles&) {},
       [](ExportFiles& f) { f.callings[1] = test::CallingLine("101", "PRI", "Primary Teacher", "2612"); },
       {"2"},
       {"holder Primary Teacher (withheld)>Al"}},
      // Whoever of the withheld holds it: nothing to see.
      {"a calling passed between withheld members",
       [](ExportFiles&) {},
       [](ExportFiles& f) { f.callings[1] = test::CallingLine("203", "PRI", "Primary Teacher", "2612"); },
       {"2"},
       {}},
      {"a calling begun by a withheld member",
       [](ExportFiles&) {},
       [](ExportFiles& f) { f.callings.push_back(test::CallingLine("203", "PRI", "Pianist", "2612")); },
       {"2"},
       {"begun Pianist (withheld)"}},
      // Al's pair: one withheld teacher for another, even in other capitals, is no change; one of the lists for a
      // withheld one is.
      {"a withheld teacher for another",
       [](ExportFiles& f) { f.members.push_back(Person("00003", "02", "Cole, Gus", "302", "19610101")); },
       [](ExportFiles& f) {
         f.members.push_back(Person("00003", "02", "Cole, Gus", "302", "19610101"));
         f.teachers[0] = test::TeachersLine('H', "Baker, Di", "COLE, gus", "00001", "01");
       },
       {"3"},
       {}},
      {"a teacher of the lists for a withheld one",
       [](ExportFiles&) {},
       [](ExportFiles& f) { f.teachers[0] = test::TeachersLine('H', "Abbott, Bea", "Cole, Fay", "00001", "01"); },
       {"3"},
       {"added Al H Abbott, Bea/Cole, Fay", "removed Al H Baker, Di/Cole, Fay"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExportFiles before = test::Base();
    ExportFiles after = test::Base();
    c.before(before);
    c.after(after);
    WithheldHouseholds withheld;
    for (const std::string& line : c.withheldLines) {
      const std::size_t gap = line.find(' ');
      if (gap == std::string::npos) {
        withheld.AddHouseholdNumber(std::stoi(line));
      } else {
        withheld.AddHousehold(std::stoi(line.substr(0, gap)), std::stoi(line.substr(gap + 1)));
      }
    }
    EXPECT_EQ(Compare(before, after, withheld), c.expected);
  }
}

}  // namespace
}  // namespace rollcard
