// The order of the change report's lines, without the page: units by name, a unit that is gone named as the
// earlier export named it, and within a unit its parts, its households and a household's own fields first; and
// each unit's count of each part.
#include "report/change_arrangement.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export_files.h"

namespace rollcard {
namespace {

using test::ExportFiles;
using test::Person;

TEST(ChangeArrangementTest, UnitsByNameThenPartsThenHouseholdsWithTheirOwnFieldsFirst) {
  ExportFiles before = test::Base();
  test::MemberRecord quill = Person("00005", "01", "Quill, Ora", "501", "19750808");
  quill.unit = "900";  // a unit that the current export no longer has
  before.members.push_back(quill);
  ExportFiles after = test::Base();
  after.members.push_back(Person("00004", "01", "Dunn, Gil", "401", "19910101"));
  test::Find(after, "Abbott, Bea").birthDate = "19830214";
  test::Find(after, "Abbott, Al").phone = "555-0199";
  test::Find(after, "Baker, Di").phone = "555-0177";
  const LoadedExport earlier = test::Load(before);
  const LoadedExport current = test::Load(after);
  const std::vector<Change> changes =
      CompareStakes(earlier.stake, current.stake, WithheldHouseholds(), {true, true}, [] {});

  std::vector<UnitSection> units;
  const std::vector<Placed> placed = Arrange(earlier.stake, current.stake, changes, units);
  ASSERT_EQ(units.size(), 2U);
  EXPECT_EQ(units[0].name, "1000");
  EXPECT_EQ(units[1].name, "900");

  struct Line {
    std::uint32_t unit;
    ChangeSection section;
    ChangedField field;
    std::string household;  // the surname it is listed under
  };
  const std::vector<Line> expected = {
      {0, ChangeSection::MovedIn, ChangedField::None, "Dunn"},
      {0, ChangeSection::Changed, ChangedField::Phone, "Abbott"},
      {0, ChangeSection::Changed, ChangedField::BirthDate, "Abbott"},
      {0, ChangeSection::Changed, ChangedField::Phone, "Baker"},
      {1, ChangeSection::MovedOut, ChangedField::None, "Quill"},
  };
  ASSERT_EQ(placed.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    const Change& change = *placed[i].change;
    const Stake& listed = change.listedIn == Export::Earlier ? earlier.stake : current.stake;
    EXPECT_EQ(placed[i].unit, expected[i].unit);
    EXPECT_EQ(change.section, expected[i].section);
    EXPECT_EQ(change.field, expected[i].field);
    EXPECT_EQ(listed.households()[change.household].surname, expected[i].household);
  }

  // The summary's counts: a row for each unit with changes, in the page's order.
  const std::vector<UnitCounts> counts = CountByUnit(placed);
  ASSERT_EQ(counts.size(), 2U);
  PartCounts first{};
  first[static_cast<std::size_t>(ChangeSection::MovedIn)] = 1;
  first[static_cast<std::size_t>(ChangeSection::Changed)] = 3;
  PartCounts second{};
  second[static_cast<std::size_t>(ChangeSection::MovedOut)] = 1;
  EXPECT_EQ(counts[0].unit, 0U);
  EXPECT_EQ(counts[0].counts, first);
  EXPECT_EQ(counts[1].unit, 1U);
  EXPECT_EQ(counts[1].counts, second);
  EXPECT_TRUE(CountByUnit({}).empty());
}

}  // namespace
}  // namespace rollcard
