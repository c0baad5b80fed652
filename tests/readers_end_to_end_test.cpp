// The optional files through the built binary: unit names, callings and teachers, their console lines and
// what reaches the contact list.
#include <sys/stat.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_util.h"

namespace rollcard {
namespace {

using test::CallingLine;
using test::DosLines;
using test::MemberLine;
using test::MemberRecord;
using test::Spinner;
using test::TeachersLine;

class ReadersTest : public ::testing::Test {
 protected:
  // Household 1234 in unit 1 (a head only) and in unit 2 (head and a child at position 3), read in that order,
  // then household 55 whose two members share position 3.
  void SetUp() override {
    dir.Write(
        "MEMOUT.DAT",
        DosLines(
            {MemberLine({.household = "01234", .name = "First, Ann", .memberNumber = "00011", .unit = "1"}),
             MemberLine({.household = "1234", .name = "Second, Bob", .memberNumber = "21", .unit = "2"}),
             MemberLine(
                 {.household = "1234", .position = "03", .name = "Second, Cy", .memberNumber = "22", .unit = "2"}),
             MemberLine({.household = "55", .position = "03", .name = "Third, Di", .memberNumber = "11", .unit = "1"}),
             MemberLine({.household = "55", .position = "3", .name = "Third, Ed", .memberNumber = "31", .unit = "1"}),
             MemberLine({.household = "55", .name = "Third, Flo", .memberNumber = "32", .unit = "1"})}));
  }

  std::string Members() const { return test::MembersPhase(3, 6); }

  test::RunResult Run(const std::vector<std::string>& args = {}) { return test::RunBinary(dir.path(), args); }

  // The Note column of the household whose record starts with `surname`.
  std::string Note(const std::string& surname) {
    std::string report = dir.Read("ROLLCARD.CSV");
    std::size_t start = report.find("\r\n\"" + surname + "\"");
    std::size_t note = report.find(",\"", report.find("\", \"", start + 3 + surname.size()) + 1);
    return report.substr(note + 2, report.find("\", \"1\"", note) - note - 2);
  }

  test::TempDir dir;
};

TEST_F(ReadersTest, UnitNamesNameTheHouseholds) {
  dir.Write("UNITNAME.TXT", "0001 \tNorth Ward\r\nno tab\r\n\r\n2\tOld Name\r\n+2\t  South Branch \r\n");
  test::RunResult result = Run({"/xc", "/xt"});
  EXPECT_EQ(result.output, "  3 units read\n" + Members() + test::WritingPhase(6, 3));
  std::string report = dir.Read("ROLLCARD.CSV");
  EXPECT_NE(report.find("\"First\", \"Ann\", \"North Ward\""), std::string::npos);
  EXPECT_NE(report.find("\"Second\", \"Bob\", \"  South Branch\""), std::string::npos);
  dir.Write("UNITNAME.TXT", "");
  EXPECT_TRUE(Run({"/xc", "/xt"}).output.starts_with("  0 units read\nProcessing"));
}

TEST_F(ReadersTest, CallingsAttachToTheFirstHolderAndUnmatchedShowBetweenSteps) {
  dir.Write("ORGOUT.DAT", DosLines({CallingLine("00011", "EQ", "Teacher", "2401"),  // Ann, the first household
                                    CallingLine("99", "ORG", "Nobody", "2401"),     // unmatched
                                    CallingLine("0", "ZZ", "Dropped", "2401"),      // dropped silently
                                    "",                                             // counted, dropped
                                    CallingLine("22", "PRI", "Pianist", "2312"),
                                    CallingLine("11", "RS", "Second \"one\"", "99"), CallingLine("98", "", "", "")}));
  test::RunResult result = Run({"/xt"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, Members() + "Processing callings from [ORGOUT.DAT]..." + Spinner(6, 2) +
                               "  Orphaned calling ORG-Nobody\n" + Spinner(8, 5) + "  Orphaned calling -\n" +
                               "done.\n  7 callings\n" + test::WritingPhase(13, 3));
  EXPECT_EQ(Note("First"), "Ann, \r\n  EQ-Teacher, Jan24\r\n  RS-Second \"\"one\"\", 99\r\n");
  EXPECT_EQ(Note("Second"), "Bob, \r\nCy, \r\n  PRI-Pianist, Dec23\r\n");
}

TEST_F(ReadersTest, TeachersAttachInTheFirstHouseholdWithTheNumber) {
  dir.Write("HTVTOUT.DAT", DosLines({TeachersLine('H', "Doe, John", "Roe, Rick", "1234", "01"),
                                     TeachersLine('V', "", "Poe, Ann", "01234", "1"),
                                     TeachersLine('H', "Lost", "Child", "1234", "03"),  // only unit 2 has one
                                     TeachersLine('h', "Low", "", "55", "03"),          // the first position 3
                                     TeachersLine('H', "", "", "77", "01"), std::string(369, ' ')}));
  test::RunResult result = Run({"/xc"});
  EXPECT_EQ(result.output, Members() + "Processing teachers from [HTVTOUT.DAT]..." + Spinner(6, 3) +
                               "  Orphaned teachers Lost-Child\n" + Spinner(9, 2) + "  Orphaned teachers -\n" +
                               Spinner(11, 1) + "  Orphaned teachers -\n" + "done.\n  6 teachers\n" +
                               test::WritingPhase(12, 3));
  EXPECT_EQ(Note("First"), "Ann, \r\n  HT:Doe, John\r\n  HT:Roe, Rick\r\n  VT:Poe, Ann\r\n");
  EXPECT_EQ(Note("Third"), "Flo, \r\nDi, \r\n  hT:Low\r\nEd, \r\n");
}

TEST_F(ReadersTest, EmptyOptionalFilesAndEmptyMembership) {
  dir.Write("ORGOUT.DAT", "");
  dir.Write("HTVTOUT.DAT", "");
  EXPECT_EQ(Run({"/p"}).output, Members() + test::WritingPhase(6, 3, "phone list", "ROLLCRDP.TXT"));
  EXPECT_EQ(Run().output, Members() + "Processing callings from [ORGOUT.DAT]...done.\n  0 callings\n" +
                              "Processing teachers from [HTVTOUT.DAT]...done.\n  0 teachers\n" +
                              test::WritingPhase(6, 3));
  // Without households every calling with a member number and every assignment is unmatched.
  dir.Write("MEMOUT.DAT", "");
  dir.Write("ORGOUT.DAT", DosLines({CallingLine("5", "A", "B", "")}));
  dir.Write("HTVTOUT.DAT", DosLines({TeachersLine('H', "C", "D", "0", "0")}));
  EXPECT_EQ(Run().output,
            "done.\n  0 families\n  0 members\nProcessing callings from [ORGOUT.DAT]...|\b"
            "  Orphaned calling A-B\ndone.\n  1 callings\nProcessing teachers from [HTVTOUT.DAT]..."
            "/\b  Orphaned teachers C-D\ndone.\n  1 teachers\n"
            "Writing comma separated values (Pilot) report to: [ROLLCARD.CSV]...done.\n");
}

TEST_F(ReadersTest, LongOptionalLinesAreReadInPieces) {
  // 322 characters and the LF: the LF alone comes back as a second line, a calling without member number.
  dir.Write("ORGOUT.DAT", CallingLine("11", "EQ", "Whole", "2401") + std::string(322 - 119, ' ') + "\n" +
                              std::string(322, ' ') + CallingLine("22", "PRI", "Remainder", "2402") + "\n");
  // The remainder of a teachers line past 579 characters is decoded by the same columns.
  dir.Write("HTVTOUT.DAT", std::string(579, ' ') + TeachersLine('V', "Rest", "", "55", "01") + "\n");
  test::RunResult result = Run();
  EXPECT_NE(result.output.find("done.\n  4 callings\n"), std::string::npos);
  EXPECT_NE(result.output.find("  Orphaned teachers -\n"), std::string::npos);
  EXPECT_NE(result.output.find("done.\n  2 teachers\n"), std::string::npos);
  EXPECT_EQ(Note("First"), "Ann, \r\n  EQ-Whole, Jan24\r\n");
  EXPECT_EQ(Note("Second"), "Bob, \r\nCy, \r\n  PRI-Remainder, Feb24\r\n");
  EXPECT_EQ(Note("Third"), "Flo, \r\n  VT:Rest\r\nDi, \r\nEd, \r\n");
}

}  // namespace
}  // namespace rollcard
