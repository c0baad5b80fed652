// The labels' name for mail, the size and cut of their lines, and where each label goes on every sheet.
#include "report/mailing_labels.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "report_fixtures.h"

namespace rollcard {
namespace {

// Builds a household that differs between cases only in its surname and heads. The fixed fields
// feed expectations further down: "14 Larkspur Lane" and "Millbrook, ST 99001" are the label's
// second and third lines, and unit 1234 with household 105 gives "Household 1234-105" when there
// is no name at all. The household's surname is passed apart from the heads' own, so a case can
// leave either one blank.
test::TestHousehold WithHeads(std::string_view surname, std::vector<test::TestMember> heads) {
  test::TestHousehold household;
  household.surname = surname;
  household.address = "14 Larkspur Lane";
  household.city = "Millbrook, ST";
  household.zip = "99001";
  household.unitNumber = 1234;
  household.householdNumber = 105;
  household.heads = std::move(heads);
  return household;
}

// Every head gets "M" and an empty birth date, Clara and Ines too, as these tests look at names
// and not at either field.
test::TestMember Head(int position, std::string_view given, std::string_view surname) {
  return test::MakeMember(position, given, surname, "M", {});
}

TEST(MailingLabelsTest, NameForMail) {
  const std::string longGiven(40, 'W');
  // The two expected names differ only in the "too long" case: MailingName gives the full name
  // whatever its length, and LayOutLabel turns to the surname form when it does not fit. Surnames
  // are matched without regard to case, so "Abernathy" and "ABERNATHY" are printed once, after the
  // last given name. A given name of blanks alone counts as empty.
  struct Case {
    const char* name;
    test::TestHousehold household;
    std::string mailing;
    std::string onLabel;  // the label's first line on a 5160 label
  } cases[] = {
      {"one head", WithHeads("Everly", {Head(1, "Nora", "Everly")}), "Nora Everly", "Nora Everly"},
      {"two heads, one surname",
       WithHeads("Abernathy", {Head(1, "Thomas Lee", "Abernathy"), Head(2, "Clara", "ABERNATHY")}),
       "Thomas Lee & Clara Abernathy", "Thomas Lee & Clara Abernathy"},
      {"two surnames", WithHeads("Castellan", {Head(1, "Marco", "Castellan"), Head(2, "Ines", "Delgado")}),
       "Marco Castellan & Ines Delgado", "Marco Castellan & Ines Delgado"},
      {"second given name blank", WithHeads("Quill", {Head(1, "Beatrice", "Quill"), Head(2, "  ", "Quill")}),
       "Beatrice Quill", "Beatrice Quill"},
      {"first given name blank, second's surname her own",
       WithHeads("Castellan", {Head(1, "", "Castellan"), Head(2, "Ines", "Delgado")}), "Ines Delgado", "Ines Delgado"},
      {"no given name at all", WithHeads("Castellan", {Head(1, " ", "Castellan"), Head(2, "", "Delgado")}),
       "Castellan Household", "Castellan Household"},
      {"no given name nor surname", WithHeads("", {Head(1, "", "")}), "Household 1234-105", "Household 1234-105"},
      {"a head without a surname of its own", WithHeads("Everly", {Head(1, "Nora", "")}), "Nora Everly", "Nora Everly"},
      // Too long for one line at 8 pt: the short form.
      {"too long", WithHeads("Castellan", {Head(1, longGiven, "Castellan"), Head(2, "Ines", "Delgado")}),
       longGiven + " Castellan & Ines Delgado", "Castellan Household"},
      // Windows-1252 in the export is converted, as on every page.
      {"converted", WithHeads("M\xFCller", {Head(1, "J\xFCrgen", "M\xFCller")}), "J\xC3\xBCrgen M\xC3\xBCller",
       "J\xC3\xBCrgen M\xC3\xBCller"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Stake stake = test::StakeOf(c.household);
    const Household& household = stake.households()[0];
    EXPECT_EQ(MailingName(stake, household), c.mailing);
    // LayOutLabel takes the width in millimetres, so the 2.625 inches are converted: 2.625 * 25.4
    // = 66.675.
    const LabelText label = LayOutLabel(stake, household, 2.625 * 25.4);
    EXPECT_EQ(label.lines[0], c.onLabel);
    EXPECT_EQ(label.lines[1], "14 Larkspur Lane");
    EXPECT_EQ(label.lines[2], "Millbrook, ST 99001");
    // Falling back to the "Household" form does not count as shortening; the flag stands for a
    // line cut with "…".
    EXPECT_FALSE(label.shortened);
  }
}

// The size is the largest that fits; below 8 pt the line is cut with "…" instead.
TEST(MailingLabelsTest, SizeAndCut) {
  // Sizes are in tenths of a point, so 100 is 10 pt and 80 is the 8 pt floor. A 16-character
  // street stays at 100, one of 37 characters drops to 90, one of 39 to 80, and with " West" added
  // it is cut. In the last case each \xC9 is a Windows-1252 É that becomes the two bytes \xC3\x89,
  // so a cut counted in bytes could split it.
  struct Case {
    std::string address;
    int tenthsOfPoint;
    std::string line;
  } cases[] = {
      {"14 Larkspur Lane", 100, "14 Larkspur Lane"},
      {"4417 Old Mill Pond Road, Apartment 12", 90, "4417 Old Mill Pond Road, Apartment 12"},
      {"12345 North Wandering Meadows Boulevard", 80, "12345 North Wandering Meadows Boulevard"},
      {"12345 North Wandering Meadows Boulevard West", 80, "12345 North Wandering Meadows Bouleva\xE2\x80\xA6"},
      // No blank before the "…", and a character beyond ASCII kept whole.
      {"WWWWWWWWWWWWWWWWWWWW WWWWWWWWWWW", 80, "WWWWWWWWWWWWWWWWWWWW\xE2\x80\xA6"},
      {"WWWWWWWWWWWWWWWWWWW\xC9\xC9\xC9", 80, "WWWWWWWWWWWWWWWWWWW\xC3\x89\xE2\x80\xA6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    // The name and the city line are the same short text in each case, so the address alone
    // decides the size.
    test::TestHousehold household = WithHeads("Everly", {Head(1, "Nora", "Everly")});
    household.address = c.address;
    const Stake stake = test::StakeOf(household);
    const LabelText label = LayOutLabel(stake, stake.households()[0], 2.625 * 25.4);
    EXPECT_EQ(label.tenthsOfPoint, c.tenthsOfPoint);
    EXPECT_EQ(label.lines[1], c.line);
    EXPECT_EQ(label.shortened, c.line.ends_with("\xE2\x80\xA6"));
  }
}

TEST(MailingLabelsTest, PlacesOnEachSheet) {
  // A place is the sheet from 0, then left and top in the sheet's own unit: inches for 5160,
  // millimetres for L7160. firstLabel counts from 1 and index from 0, so the position is
  // firstLabel - 1 + index, row by row. On a 5160 with 30 labels, first label 7 and index 24 give
  // 6 + 24 = 30, the first place of sheet 1.
  struct Case {
    const char* sheet;
    int firstLabel;
    std::size_t index;
    LabelPlace place;
  } cases[] = {
      {"5160", 1, 0, {0, 0.1875, 0.5}},
      {"5160", 1, 2, {0, 5.6875, 0.5}},
      {"5160", 1, 29, {0, 5.6875, 9.5}},  // the last row as low as the first is high: no drift
      {"5160", 1, 30, {1, 0.1875, 0.5}},
      {"5160", 7, 0, {0, 0.1875, 2.5}},
      {"5160", 7, 24, {1, 0.1875, 0.5}},
      {"5161", 1, 19, {0, 4.34375, 9.5}},
      {"5162", 1, 13, {0, 4.34375, 5.0 / 6 + 6 * 4.0 / 3}},
      {"5163", 1, 9, {0, 4.34375, 8.5}},
      {"L7159", 1, 23, {0, 139.33, 12.9 + 7 * 33.9}},
      {"L7160", 1, 20, {0, 139.33, 15.15 + 6 * 38.1}},
      {"L7160", 21, 1, {1, 7.25, 15.15}},
      {"L7161", 1, 17, {0, 139.33, 8.7 + 5 * 46.6}},
      {"L7162", 1, 15, {0, 106.25, 12.9 + 7 * 33.9}},
      {"L7163", 1, 13, {0, 106.25, 15.15 + 6 * 38.1}},
      {"3474", 1, 23, {0, 140, 0.5 + 7 * 37}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sheet) + " from " + std::to_string(c.firstLabel) + ", label " + std::to_string(c.index));
    const LabelSheet* sheet = FindLabelSheet(c.sheet);
    ASSERT_NE(sheet, nullptr);
    const LabelPlace place = PlaceOfLabel(*sheet, c.firstLabel, c.index);
    EXPECT_EQ(place.sheet, c.place.sheet);
    // Places such as 5.0 / 6 + 6 * 4.0 / 3 have no exact binary value, so they are compared within
    // a tolerance.
    EXPECT_NEAR(place.left, c.place.left, 1e-9);
    EXPECT_NEAR(place.top, c.place.top, 1e-9);
  }
}

// Every sheet's labels lie inside its paper and apart from one another; a part-filled last sheet counts.
TEST(MailingLabelsTest, SheetsFitTheirPaperAndCountRight) {
  for (const LabelSheet& sheet : LabelSheets()) {
    SCOPED_TRACE(std::string(sheet.number));
    const int count = sheet.labelsPerSheet();
    // The last label on a full sheet is the furthest right and the lowest, so if it fits the paper
    // the others do too.
    const LabelPlace last = PlaceOfLabel(sheet, 1, static_cast<std::size_t>(count - 1));
    EXPECT_EQ(last.sheet, 0u);
    EXPECT_LE(last.left + sheet.labelWidth, sheet.paperWidth + 1e-9);
    EXPECT_LE(last.top + sheet.labelHeight, sheet.paperHeight + 1e-9);
    // A pitch no smaller than the label keeps neighbours from overlapping; equal is allowed, for
    // labels that touch.
    EXPECT_LE(sheet.labelWidth, sheet.pitchAcross + 1e-9);
    EXPECT_LE(sheet.labelHeight, sheet.pitchDown + 1e-9);
    EXPECT_EQ(SheetsFor(sheet, 1, 0), 0u);
    EXPECT_EQ(SheetsFor(sheet, 1, static_cast<std::size_t>(count)), 1u);
    EXPECT_EQ(SheetsFor(sheet, 1, static_cast<std::size_t>(count) + 1), 2u);
    // Starting at the last position, the first label fills the sheet and the second needs a new
    // one.
    EXPECT_EQ(SheetsFor(sheet, count, 2), 2u);
  }
  // The lookup ignores case and returns the same table entry, but a number without its letter is
  // not found.
  EXPECT_EQ(FindLabelSheet("l7160"), FindLabelSheet("L7160"));
  EXPECT_EQ(FindLabelSheet("7160"), nullptr);
}

}  // namespace
}  // namespace rollcard
