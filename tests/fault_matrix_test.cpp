// Bad inputs and unwritable reports through the built binary, each with its exact console output and status.
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_util.h"

namespace rollcard {
namespace {

using namespace std::string_literals;
using test::DosLines;
using test::Member;
using test::MemberLine;
using test::Spinner;

const std::string kBase = DosLines({MemberLine({.household = "1", .name = "Base, Bo"})});
const std::string kBaseCsv =
    "\"Last name\", \"First name\", \"Unit#\", \"Address\", \"City\", \"Zip\", \"Home phone\", \"Note\", "
    "\"Private\"\r\n\"Base\", \"Bo\", \"1000\", \"\", \"\", \"\", \"\",\"Bo, \r\n\", \"1\"\r\n";
const std::string kHeaderOnly = kBaseCsv.substr(0, kBaseCsv.find("\r\n") + 2);

// Every byte value once; text mode sees the file end at the Ctrl-Z, after two lines.
std::string Garbage() {
  std::string bytes;
  for (int i = 0; i < 1024; ++i) bytes.push_back(static_cast<char>(i % 256));
  return bytes;
}
const std::string kHuge(100'000, 'A');

std::string MembersDone(int families, int members, int type = 3) {
  return test::MembersPhase(families, members, 0, type);
}
std::string CsvWriting(int firstStep, int households) { return test::WritingPhase(firstStep, households); }
const std::string kBaseRun = MembersDone(1, 1);

// n lines of a callings file, all without a member number.
std::string SilentCallings(int firstStep, int lines) {
  return "Processing callings from [ORGOUT.DAT]..." + Spinner(firstStep, lines) + "done.\n  " + std::to_string(lines) +
         " callings\n";
}
// n lines of a teachers file, each an orphan with these names.
std::string OrphanTeachers(int firstStep, int lines, const std::string& names) {
  std::string out = "Processing teachers from [HTVTOUT.DAT]...";
  for (int i = 0; i < lines; ++i) out += Spinner(firstStep + i, 1) + "  Orphaned teachers " + names + "\n";
  return out + "done.\n  " + std::to_string(lines) + " teachers\n";
}

struct Case {
  std::string name;
  std::function<void(const test::TempDir&)> setup;
  std::vector<std::string> args;
  std::string output;
  int status;
  std::string csv;  // the expected ROLLCARD.CSV; "-" when none may exist
};

void Link(const test::TempDir& dir, const char* target, const char* name) {
  ASSERT_EQ(symlink(target, dir.File(name).c_str()), 0);
}
void Folder(const test::TempDir& dir, const char* name) { ASSERT_EQ(mkdir(dir.File(name).c_str(), 0755), 0); }

std::vector<Case> Cases() {
  const std::string none = "No callings file found.\nNo teachers file found.\n";
  const std::string noTeachers = "No teachers file found.\n";
  std::vector<Case> cases = {
      // The membership file.
      {"MembershipMissing", [](auto&) {}, {}, "Error opening file MEMOUT.DAT (2).\n", 2, "-"},
      {"MembershipDirectory",
       [](auto& d) { Folder(d, "MEMOUT.DAT"); },
       {},
       "Error opening file MEMOUT.DAT (21).\n",
       21,
       "-"},
      {"MembershipDanglingLink",
       [](auto& d) { Link(d, "nowhere", "MEMOUT.DAT"); },
       {},
       "Error opening file MEMOUT.DAT (2).\n",
       2,
       "-"},
      {"MembershipEmpty",
       [](auto& d) { d.Write("MEMOUT.DAT", ""); },
       {},
       "done.\n  0 families\n  0 members\n" + none + CsvWriting(0, 0),
       0,
       kHeaderOnly},
      {"MembershipGarbage",
       [](auto& d) { d.Write("MEMOUT.DAT", Garbage()); },
       {},
       MembersDone(1, 2, 1) + none + CsvWriting(2, 1),
       0,
       kHeaderOnly},
      // One line of 100,000 characters: one member of type 2 (its first 599 characters), no optional file read.
      {"MembershipHugeLine",
       [](auto& d) { d.Write("MEMOUT.DAT", kHuge); },
       {},
       MembersDone(1, 1, 2) + CsvWriting(1, 1),
       0,
       kHeaderOnly},
      {"MembershipNulBytes",
       [](auto& d) { d.Write("MEMOUT.DAT", DosLines({MemberLine({.household = "1", .name = "Ba\0se, Bo"s})})); },
       {},
       kBaseRun + none + CsvWriting(1, 1),
       0,
       kBaseCsv.substr(0, kBaseCsv.find("\"Base\"")) +
           "\"Ba\", \"Ba\", \"1000\", \"\", \"\", \"\", \"\",\"Ba, \r\n\", \"1\"\r\n"},
      // CR-only line ends: text mode drops the CRs, so the two records are one line of 800 characters.
      {"MembershipCarriageReturnsOnly",
       [](auto& d) {
         d.Write("MEMOUT.DAT", MemberLine({.household = "1", .name = "Base, Bo"}) + "\r" +
                                   MemberLine({.household = "2", .name = "Next, Ned"}) + "\r");
       },
       {},
       MembersDone(1, 1, 2) + CsvWriting(1, 1),
       0,
       kBaseCsv.substr(0, kBaseCsv.find("\"Base\"")) +
           "\"Base\", \"Bo\", \"\", \"\", \"\", \"\", \"\",\"Bo, \r\n\", \"1\"\r\n"},
      {"MembershipCtrlZInTheMiddle",
       [](auto& d) { d.Write("MEMOUT.DAT", kBase + "\x1A" + DosLines({MemberLine({.name = "Lost, Lu"})})); },
       {},
       kBaseRun + none + CsvWriting(1, 1),
       0,
       kBaseCsv},

      // The unit names file.
      {"UnitNamesDirectory",
       [](auto& d) { d.Write("MEMOUT.DAT", kBase), Folder(d, "UNITNAME.TXT"); },
       {},
       kBaseRun + none + CsvWriting(1, 1),
       0,
       kBaseCsv},
      {"UnitNamesGarbage",
       [](auto& d) { d.Write("MEMOUT.DAT", kBase), d.Write("UNITNAME.TXT", Garbage()); },
       {},
       "  0 units read\n" + kBaseRun + none + CsvWriting(1, 1),
       0,
       kBaseCsv},
      {"UnitNamesHugeLine",
       [](auto& d) { d.Write("MEMOUT.DAT", kBase), d.Write("UNITNAME.TXT", kHuge); },
       {},
       "  0 units read\n" + kBaseRun + none + CsvWriting(1, 1),
       0,
       kBaseCsv},
      {"UnitNamesNulAndCarriageReturns",
       [](auto& d) { d.Write("MEMOUT.DAT", kBase), d.Write("UNITNAME.TXT", "1000\tHigh\0land\r\r7\t\0"s); },
       {},
       "  1 units read\n" + kBaseRun + none + CsvWriting(1, 1),
       0,
       kBaseCsv.substr(0, kBaseCsv.find("\"1000\"")) + "\"High\"" + kBaseCsv.substr(kBaseCsv.find("\"1000\"") + 6)},

      // The callings file.
      {"CallingsDirectory",
       [](auto& d) { d.Write("MEMOUT.DAT", kBase), Folder(d, "ORGOUT.DAT"); },
       {},
       kBaseRun + "Error opening file ORGOUT.DAT (21).\n" + noTeachers + CsvWriting(1, 1),
       0,
       kBaseCsv},
      {"CallingsDanglingLink",
       [](auto& d) { d.Write("MEMOUT.DAT", kBase), Link(d, "nowhere", "ORGOUT.DAT"); },
       {},
       kBaseRun + none + CsvWriting(1, 1),
       0,
       kBaseCsv},
      {"CallingsGarbage",
       [](auto& d) { d.Write("MEMOUT.DAT", kBase), d.Write("ORGOUT.DAT", Garbage()); },
       {},
       kBaseRun + SilentCallings(1, 2) + noTeachers + CsvWriting(3, 1),
       0,
       kBaseCsv},
      {"CallingsHugeLine",
       [](auto& d) { d.Write("MEMOUT.DAT", kBase), d.Write("ORGOUT.DAT", kHuge); },
       {},
       kBaseRun + SilentCallings(1, 311) + noTeachers + CsvWriting(312, 1),
       0,
       kBaseCsv},
      {"CallingsCtrlZInTheMiddle",
       [](auto& d) {
         d.Write("MEMOUT.DAT", kBase);
         d.Write("ORGOUT.DAT", "\n\x1A" + DosLines({test::CallingLine("77", "O", "T", "")}));
       },
       {},
       kBaseRun + SilentCallings(1, 1) + noTeachers + CsvWriting(2, 1),
       0,
       kBaseCsv},

      // The teachers file.
      {"TeachersDirectory",
       [](auto& d) { d.Write("MEMOUT.DAT", kBase), Folder(d, "HTVTOUT.DAT"); },
       {"/xc"},
       kBaseRun + "Error opening file HTVTOUT.DAT (21).\n" + CsvWriting(1, 1),
       0,
       kBaseCsv},
      {"TeachersEmpty",
       [](auto& d) { d.Write("MEMOUT.DAT", kBase), d.Write("HTVTOUT.DAT", ""); },
       {"/xc"},
       kBaseRun + OrphanTeachers(1, 0, "") + CsvWriting(1, 1),
       0,
       kBaseCsv},
      {"TeachersGarbage",
       [](auto& d) { d.Write("MEMOUT.DAT", kBase), d.Write("HTVTOUT.DAT", Garbage()); },
       {"/xc"},
       kBaseRun + OrphanTeachers(1, 2, "-") + CsvWriting(3, 1),
       0,
       kBaseCsv},
      {"TeachersHugeLine",
       [](auto& d) { d.Write("MEMOUT.DAT", kBase), d.Write("HTVTOUT.DAT", kHuge); },
       {"/xc"},
       kBaseRun + OrphanTeachers(1, 173, std::string(41, 'A') + "-" + std::string(41, 'A')) + CsvWriting(174, 1),
       0,
       kBaseCsv},
      {"TeachersNulBytes",
       [](auto& d) {
         d.Write("MEMOUT.DAT", kBase);
         d.Write("HTVTOUT.DAT", DosLines({test::TeachersLine('H', "Ro\0e"s, "\0Hidden"s, "9", "1")}));
       },
       {"/xc"},
       kBaseRun + OrphanTeachers(1, 1, "Ro-") + CsvWriting(2, 1),
       0,
       kBaseCsv},

      // The reports.
      {"ReportDirectory",
       [](auto& d) { d.Write("MEMOUT.DAT", kBase), Folder(d, "ROLLCARD.CSV"); },
       {"/xc", "/xt"},
       kBaseRun + "Error opening file ROLLCARD.CSV (21).\n",
       21,
       "-"},
      {"ReportFull",
       [](auto& d) { d.Write("MEMOUT.DAT", kBase), Link(d, "/dev/full", "ROLLCARD.CSV"); },
       {"/xc", "/xt"},
       kBaseRun + "Writing comma separated values (Pilot) report to: [ROLLCARD.CSV]..." + Spinner(1, 1) +
           "Error writing file ROLLCARD.CSV (28).\n",
       28,
       "-"},
      {"FamilyReportDirectory",
       [](auto& d) { d.Write("MEMOUT.DAT", kBase), Folder(d, "ROLLCRDF.TXT"); },
       {"/f"},
       kBaseRun + "Error opening file ROLLCRDF.TXT (21).\n",
       21,
       "-"},
      {"FamilyReportFull",
       [](auto& d) { d.Write("MEMOUT.DAT", kBase), Link(d, "/dev/full", "ROLLCRDF.TXT"); },
       {"/f"},
       kBaseRun + "Writing family report to: [ROLLCRDF.TXT]..." + Spinner(1, 1) +
           "Error writing file ROLLCRDF.TXT (28).\n",
       28,
       "-"},
      {"PhoneListDirectory",
       [](auto& d) { d.Write("MEMOUT.DAT", kBase), Folder(d, "ROLLCRDP.TXT"); },
       {"/p"},
       kBaseRun + "Error opening file ROLLCRDP.TXT (21).\n",
       21,
       "-"},
      {"PhoneListFull",
       [](auto& d) { d.Write("MEMOUT.DAT", kBase), Link(d, "/dev/full", "ROLLCRDP.TXT"); },
       {"/p"},
       kBaseRun + "Writing phone list report to: [ROLLCRDP.TXT]..." + Spinner(1, 1) +
           "Error writing file ROLLCRDP.TXT (28).\n",
       28,
       "-"},
  };
  return cases;
}

class FaultMatrixTest : public ::testing::TestWithParam<Case> {};

TEST_P(FaultMatrixTest, ExactOutputAndStatus) {
  const Case& c = GetParam();
  test::TempDir dir;
  c.setup(dir);
  test::RunResult result = test::RunBinary(dir.path(), c.args);
  EXPECT_EQ(result.output, c.output);
  EXPECT_EQ(result.status, c.status);
  if (c.csv == "-") {
    // Only the report cases leave something named like the report: the folder or the link they made.
    if (c.status != 28 && c.status != 21) {
      EXPECT_FALSE(dir.Exists("ROLLCARD.CSV"));
    }
  } else {
    EXPECT_EQ(dir.Read("ROLLCARD.CSV"), c.csv);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FaultMatrixTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

// A report in a folder that the user may not write to. Root may write anywhere, so root runs it as nobody.
TEST(FaultMatrixTest, ReportInReadOnlyFolder) {
  test::TempDir dir;
  dir.Write("MEMOUT.DAT", kBase);
  ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
  const int uid = geteuid() == 0 ? 65534 : -1;
  for (auto [option, report] : {std::pair{"/c", "ROLLCARD.CSV"}, {"/f", "ROLLCRDF.TXT"}, {"/p", "ROLLCRDP.TXT"}}) {
    test::RunResult result = test::RunBinary(dir.path(), {option, "/xc", "/xt"}, uid);
    if (result.status == 126 || result.status == 127) {
      GTEST_SKIP() << "cannot run the program as an unprivileged user here (status " << result.status << ")";
    }
    EXPECT_EQ(result.output, kBaseRun + "Error opening file " + report + " (13).\n");
    EXPECT_EQ(result.status, 13);
  }
}

}  // namespace
}  // namespace rollcard
