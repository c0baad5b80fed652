// What a run meets from outside, a row each: bad inputs, files that cannot be read, reports that cannot be
// written, signals, a console that fails, and what may stand at a report's name and beside it. (Each failing write call
// has its own test in write_faults_test.cpp, and memory running out in out_of_memory_test.cpp.) Each row gives the
// exact console and status and the report's bytes afterwards, and no row may leave a temporary file. Rows with injected
// faults run in process through FaultyFiles; the others run the built binary.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <new>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "driver/reports.h"
#include "driver/run.h"
#include "export_files.h"
#include "fault_files.h"
#include "fault_folders.h"
#include "platform/console.h"
#include "platform/process.h"
#include "test_util.h"

namespace rollcard {
namespace {

using namespace std::string_literals;
using test::DosLines;
using test::MemberLine;
using test::MemberRecord;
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
// n lines of a teachers file, each unmatched, with these names.
std::string UnmatchedTeachers(int firstStep, int lines, const std::string& names) {
  std::string out = "Processing teachers from [HTVTOUT.DAT]...";
  for (int i = 0; i < lines; ++i) out += Spinner(firstStep + i, 1) + "  Orphaned teachers " + names + "\n";
  return out + "done.\n  " + std::to_string(lines) + " teachers\n";
}

// What the report file holds after the run: the bytes, or kNoReport when there is no file of that name.
const std::string kNoReport = "<no report>";
// The report that a row's earlier run left, which a failure must keep byte for byte.
const std::string kEarlier = "\"an earlier report\"\r\n";

struct Case {
  std::string name;
  std::function<void(const test::TempDir&)> setup;
  std::vector<std::string> args;
  std::string output;  // the console, byte for byte
  int status;
  std::string report;  // the report's bytes afterwards
  // In-process rows: the faults to inject, given the write calls that a clean run of the same row makes.
  // Rows without it run the built binary.
  std::function<void(test::FaultyFiles&, long writes)> inject{};
  test::RunOptions run{};                             // for the binary
  std::function<void(const test::TempDir&)> check{};  // anything more to look at afterwards
  int signal = 0;  // in-process rows: the run happens in a child process, as the row raises this signal
  // In-process rows: the run happens in a child process whose descriptor 1 is closed and whose null device
  // cannot be opened, through the real console.
  bool noStandardOutput = false;
};

void Link(const test::TempDir& dir, const char* target, const char* name) {
  ASSERT_EQ(symlink(target, dir.File(name).c_str()), 0);
}
void Folder(const test::TempDir& dir, const char* name) { ASSERT_EQ(mkdir(dir.File(name).c_str(), 0755), 0); }

// The base membership file, and an earlier report at `report`.
std::function<void(const test::TempDir&)> Earlier(const char* report) {
  return [report](const test::TempDir& d) { d.Write("MEMOUT.DAT", kBase), d.Write(report, kEarlier); };
}

// The contact list's announcement and its one spinner step, before the error that takes the place of "done.".
std::string CsvStarted() {
  return "Writing comma separated values (Pilot) report to: [ROLLCARD.CSV]..." + Spinner(1, 1);
}

// The member spreadsheet's announcement and its one spinner step.
std::string SpreadsheetStarted() {
  return "Writing member spreadsheet (Excel) report to: [ROLLCRDS.XLSX]..." + Spinner(1, 1);
}

// A stake whose console outgrows its buffer while the report is written, which stays empty: 20,000
// households of one member who is not a head, each a spinner step on reading and on writing.
std::string ManyHouseholdsWithoutHeads() {
  std::vector<std::string> lines;
  for (int i = 1; i <= 20000; ++i) {
    lines.push_back(MemberLine({.household = std::to_string(i), .position = "03", .name = "Base, Bo"}));
  }
  return DosLines(lines);
}

int ModeOf(const test::TempDir& dir, const std::string& name) {
  struct stat info {};
  return stat(dir.File(name).c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
}

std::vector<Case> Cases() {
  const std::string none = "No callings file found.\nNo teachers file found.\n";
  const std::string noTeachers = "No teachers file found.\n";
  std::vector<Case> cases = {
      // The membership file.
      {"MembershipMissing", [](auto&) {}, {}, test::OpenError("MEMOUT.DAT", 2), 2, kNoReport},
      // The unit names come first, so their count line stands before the error.
      {"MembershipMissingAfterUnitNames",
       [](auto& d) { d.Write("UNITNAME.TXT", "1\tOne\n2\tTwo\n"); },
       {},
       "  2 units read\n" + test::OpenError("MEMOUT.DAT", 2),
       2,
       kNoReport},
      {"MembershipReadError",
       [](auto& d) { d.Write("MEMOUT.DAT", kBase); },
       {},
       test::ReadError("MEMOUT.DAT", EIO),
       EIO,
       kNoReport,
       [](test::FaultyFiles& f, long) { f.FailReadsOf("MEMOUT.DAT", EIO); }},
      {"MembershipDirectory",
       [](auto& d) { Folder(d, "MEMOUT.DAT"); },
       {},
       test::OpenError("MEMOUT.DAT", 21),
       21,
       kNoReport},
      {"MembershipDanglingLink",
       [](auto& d) { Link(d, "nowhere", "MEMOUT.DAT"); },
       {},
       test::OpenError("MEMOUT.DAT", 2),
       2,
       kNoReport},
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
       kBaseRun + test::OpenError("ORGOUT.DAT", 21) + noTeachers + CsvWriting(1, 1),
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
       kBaseRun + test::OpenError("HTVTOUT.DAT", 21) + CsvWriting(1, 1),
       0,
       kBaseCsv},
      {"TeachersEmpty",
       [](auto& d) { d.Write("MEMOUT.DAT", kBase), d.Write("HTVTOUT.DAT", ""); },
       {"/xc"},
       kBaseRun + UnmatchedTeachers(1, 0, "") + CsvWriting(1, 1),
       0,
       kBaseCsv},
      {"TeachersGarbage",
       [](auto& d) { d.Write("MEMOUT.DAT", kBase), d.Write("HTVTOUT.DAT", Garbage()); },
       {"/xc"},
       kBaseRun + UnmatchedTeachers(1, 2, "-") + CsvWriting(3, 1),
       0,
       kBaseCsv},
      {"TeachersHugeLine",
       [](auto& d) { d.Write("MEMOUT.DAT", kBase), d.Write("HTVTOUT.DAT", kHuge); },
       {"/xc"},
       kBaseRun + UnmatchedTeachers(1, 173, std::string(41, 'A') + "-" + std::string(41, 'A')) + CsvWriting(174, 1),
       0,
       kBaseCsv},
      {"TeachersNulBytes",
       [](auto& d) {
         d.Write("MEMOUT.DAT", kBase);
         d.Write("HTVTOUT.DAT", DosLines({test::TeachersLine('H', "Ro\0e"s, "\0Hidden"s, "9", "1")}));
       },
       {"/xc"},
       kBaseRun + UnmatchedTeachers(1, 1, "Ro-") + CsvWriting(2, 1),
       0,
       kBaseCsv},

      {"OptionalFilesThatCannotBeReadAreToldAndTheRunGoesOn",
       [](auto& d) {
         d.Write("MEMOUT.DAT", kBase), d.Write("HTVTOUT.DAT", "H\n");
         Folder(d, "UNITNAME.TXT"), Folder(d, "ORGOUT.DAT");
       },
       {},
       kBaseRun + test::OpenError("ORGOUT.DAT", 21) + "Processing teachers from [HTVTOUT.DAT]..." +
           test::ReadError("HTVTOUT.DAT", EIO) + CsvWriting(1, 1),
       0,
       kBaseCsv,
       [](test::FaultyFiles& f, long) { f.FailReadsOf("HTVTOUT.DAT", EIO); }},

      // The report: whatever fails, the earlier report stays as it was and no temporary file is left.
      {"ReportDirectory",
       [](auto& d) { d.Write("MEMOUT.DAT", kBase), Folder(d, "ROLLCARD.CSV"); },
       {"/xc", "/xt"},
       kBaseRun + test::OpenError("ROLLCARD.CSV", 21),
       21,
       kNoReport},
      {"FamilyReportDirectory",
       [](auto& d) { d.Write("MEMOUT.DAT", kBase), Folder(d, "ROLLCRDF.TXT"); },
       {"/f"},
       kBaseRun + test::OpenError("ROLLCRDF.TXT", 21),
       21,
       kNoReport},
      {"PhoneListDirectory",
       [](auto& d) { d.Write("MEMOUT.DAT", kBase), Folder(d, "ROLLCRDP.TXT"); },
       {"/p"},
       kBaseRun + test::OpenError("ROLLCRDP.TXT", 21),
       21,
       kNoReport},
      {"TemporaryFileCannotBeCreated",
       Earlier("ROLLCARD.CSV"),
       {"/xc", "/xt"},
       kBaseRun + test::OpenError("ROLLCARD.CSV", EACCES),
       EACCES,
       kEarlier,
       [](test::FaultyFiles& f, long) { f.FailAt(test::FaultyFiles::kCreateTemporary, 1, EACCES); }},
      {"FirstWriteFails",
       Earlier("ROLLCARD.CSV"),
       {"/xc", "/xt"},
       kBaseRun + CsvStarted() + test::WriteError("ROLLCARD.CSV", EIO),
       EIO,
       kEarlier,
       [](test::FaultyFiles& f, long) { f.FailAt(test::FaultyFiles::kWrite, 1, EIO); }},
      {"MiddleWriteFails",
       Earlier("ROLLCARD.CSV"),
       {"/xc", "/xt"},
       kBaseRun + CsvStarted() + test::WriteError("ROLLCARD.CSV", ENOSPC),
       ENOSPC,
       kEarlier,
       [](test::FaultyFiles& f, long writes) { f.FailAt(test::FaultyFiles::kWrite, writes / 2, ENOSPC); }},
      {"LastWriteFails",
       Earlier("ROLLCARD.CSV"),
       {"/xc", "/xt"},
       kBaseRun + CsvStarted() + test::WriteError("ROLLCARD.CSV", EFBIG),
       EFBIG,
       kEarlier,
       [](test::FaultyFiles& f, long writes) { f.FailAt(test::FaultyFiles::kWrite, writes, EFBIG); }},
      {"PhoneListWriteFails",
       Earlier("ROLLCRDP.TXT"),
       {"/p"},
       kBaseRun + "Writing phone list report to: [ROLLCRDP.TXT]..." + Spinner(1, 1) +
           test::WriteError("ROLLCRDP.TXT", ENOSPC),
       ENOSPC,
       kEarlier,
       [](test::FaultyFiles& f, long) { f.FailAt(test::FaultyFiles::kWrite, 1, ENOSPC); }},
      {"SyncFails",
       Earlier("ROLLCARD.CSV"),
       {"/xc", "/xt"},
       kBaseRun + CsvStarted() + test::WriteError("ROLLCARD.CSV", EIO),
       EIO,
       kEarlier,
       [](test::FaultyFiles& f, long) { f.FailAt(test::FaultyFiles::kSync, 1, EIO); }},
      {"CloseFails",
       Earlier("ROLLCARD.CSV"),
       {"/xc", "/xt"},
       kBaseRun + CsvStarted() + test::WriteError("ROLLCARD.CSV", EDQUOT),
       EDQUOT,
       kEarlier,
       [](test::FaultyFiles& f, long) { f.FailAt(test::FaultyFiles::kClose, 1, EDQUOT); }},
      {"RenameFails",
       Earlier("ROLLCARD.CSV"),
       {"/xc", "/xt"},
       kBaseRun + CsvStarted() + test::WriteError("ROLLCARD.CSV", EXDEV),
       EXDEV,
       kEarlier,
       [](test::FaultyFiles& f, long) { f.FailAt(test::FaultyFiles::kRename, 1, EXDEV); }},
      // The member spreadsheet: the library's file is named as a temporary file is, and made first.
      {"SpreadsheetDirectory",
       [](auto& d) { d.Write("MEMOUT.DAT", kBase), Folder(d, "ROLLCRDS.XLSX"); },
       {"/s"},
       kBaseRun + none + test::OpenError("ROLLCRDS.XLSX", 21),
       21,
       kNoReport},
      {"SpreadsheetLibraryFileCannotBeCreated",
       Earlier("ROLLCRDS.XLSX"),
       {"/s", "/xc", "/xt"},
       kBaseRun + test::OpenError("ROLLCRDS.XLSX", EACCES),
       EACCES,
       kEarlier,
       [](test::FaultyFiles& f, long) { f.FailAt(test::FaultyFiles::kCreateTemporary, 1, EACCES); }},
      {"SpreadsheetReportFileCannotBeCreated",
       Earlier("ROLLCRDS.XLSX"),
       {"/s", "/xc", "/xt"},
       kBaseRun + test::OpenError("ROLLCRDS.XLSX", EACCES),
       EACCES,
       kEarlier,
       [](test::FaultyFiles& f, long) { f.FailAt(test::FaultyFiles::kCreateTemporary, 2, EACCES); }},
      {"SpreadsheetLibraryFileCannotBeRead",
       Earlier("ROLLCRDS.XLSX"),
       {"/s", "/xc", "/xt"},
       kBaseRun + SpreadsheetStarted() + test::WriteError("ROLLCRDS.XLSX", EIO),
       EIO,
       kEarlier,
       [](test::FaultyFiles& f, long) { f.FailAt(test::FaultyFiles::kRead, 3, EIO); }},
      {"SpreadsheetMiddleWriteFails",
       Earlier("ROLLCRDS.XLSX"),
       {"/s", "/xc", "/xt"},
       kBaseRun + SpreadsheetStarted() + test::WriteError("ROLLCRDS.XLSX", ENOSPC),
       ENOSPC,
       kEarlier,
       [](test::FaultyFiles& f, long writes) { f.FailAt(test::FaultyFiles::kWrite, writes / 2, ENOSPC); }},
      {"SpreadsheetRenameFails",
       Earlier("ROLLCRDS.XLSX"),
       {"/s", "/xc", "/xt"},
       kBaseRun + SpreadsheetStarted() + test::WriteError("ROLLCRDS.XLSX", EXDEV),
       EXDEV,
       kEarlier,
       [](test::FaultyFiles& f, long) { f.FailAt(test::FaultyFiles::kRename, 1, EXDEV); }},
      {"SpreadsheetOutOfMemoryWhileWriting",
       Earlier("ROLLCRDS.XLSX"),
       {"/s", "/xc", "/xt"},
       kBaseRun + SpreadsheetStarted() + "Out of memory.\n",
       ENOMEM,
       kEarlier,
       [](test::FaultyFiles& f, long) { f.ActAt(test::FaultyFiles::kWrite, 1, [] { throw std::bad_alloc(); }); }},
      {"SpreadsheetInterruptedWhileWriting",
       Earlier("ROLLCRDS.XLSX"),
       {"/s", "/xc", "/xt"},
       "",
       128 + SIGINT,
       kEarlier,
       [](test::FaultyFiles& f, long writes) { f.ActAt(test::FaultyFiles::kWrite, writes / 2, [] { raise(SIGINT); }); },
       {},
       {},
       SIGINT},
      // The library's own files past `ulimit -f`, which it does not check itself.
      {"SpreadsheetLibraryPastTheFileSizeLimit",
       Earlier("ROLLCRDS.XLSX"),
       {"/s", "/xc", "/xt"},
       kBaseRun + SpreadsheetStarted() + test::WriteError("ROLLCRDS.XLSX", EFBIG),
       EFBIG,
       kEarlier,
       {},
       {.fileSizeLimit = 200}},
      // The header's first write call comes before the first household's spinner step.
      {"OutOfMemoryAfterTheOpen",
       Earlier("ROLLCARD.CSV"),
       {"/xc", "/xt"},
       kBaseRun + "Writing comma separated values (Pilot) report to: [ROLLCARD.CSV]...Out of memory.\n",
       ENOMEM,
       kEarlier,
       [](test::FaultyFiles& f, long) { f.ActAt(test::FaultyFiles::kWrite, 1, [] { throw std::bad_alloc(); }); }},
      {"InterruptedWhileWriting",
       Earlier("ROLLCARD.CSV"),
       {"/xc", "/xt"},
       "",
       128 + SIGINT,
       kEarlier,
       [](test::FaultyFiles& f, long writes) { f.ActAt(test::FaultyFiles::kWrite, writes / 2, [] { raise(SIGINT); }); },
       {},
       {},
       SIGINT},
      {"TerminatedWhileWriting",
       Earlier("ROLLCARD.CSV"),
       {"/xc", "/xt"},
       "",
       128 + SIGTERM,
       kEarlier,
       [](test::FaultyFiles& f, long) { f.ActAt(test::FaultyFiles::kSync, 1, [] { raise(SIGTERM); }); },
       {},
       {},
       SIGTERM},
      {"HungUpWhileWriting",
       Earlier("ROLLCARD.CSV"),
       {"/xc", "/xt"},
       "",
       128 + SIGHUP,
       kEarlier,
       [](test::FaultyFiles& f, long) { f.ActAt(test::FaultyFiles::kWrite, 1, [] { raise(SIGHUP); }); },
       {},
       {},
       SIGHUP},
      // Between the new file's creation and the recording of its name, a signal waits for the name.
      {"InterruptedRightAfterTheTemporaryFileIsCreated",
       Earlier("ROLLCARD.CSV"),
       {"/xc", "/xt"},
       "",
       128 + SIGINT,
       kEarlier,
       [](test::FaultyFiles& f, long) { f.ActAfter(test::FaultyFiles::kCreateTemporary, 1, [] { raise(SIGINT); }); },
       {},
       {},
       SIGINT},
      // At the rename or after it, the new report is in place: the run says so and ends with its own status.
      {"TerminatedAtTheRename",
       Earlier("ROLLCARD.CSV"),
       {"/xc", "/xt"},
       kBaseRun + CsvWriting(1, 1),
       0,
       kBaseCsv,
       [](test::FaultyFiles& f, long) { f.ActAt(test::FaultyFiles::kRename, 1, [] { raise(SIGTERM); }); },
       {},
       {},
       SIGTERM},
      {"HungUpRightAfterTheRename",
       Earlier("ROLLCARD.CSV"),
       {"/xc", "/xt"},
       kBaseRun + CsvWriting(1, 1),
       0,
       kBaseCsv,
       [](test::FaultyFiles& f, long) { f.ActAfter(test::FaultyFiles::kRename, 1, [] { raise(SIGHUP); }); },
       {},
       {},
       SIGHUP},
      // A report past `ulimit -f`: EFBIG, not the signal that would end the run with a cut report.
      {"ReportPastTheFileSizeLimit",
       Earlier("ROLLCARD.CSV"),
       {"/xc", "/xt"},
       kBaseRun + CsvStarted() + test::WriteError("ROLLCARD.CSV", EFBIG),
       EFBIG,
       kEarlier,
       {},
       {.fileSizeLimit = 100}},

      // The console: whatever becomes of it, the report is written whole and never receives its bytes.
      {"ConsoleClosed", Earlier("ROLLCARD.CSV"), {"/xc", "/xt"}, "", 0, kBaseCsv, {}, {.out = test::Stdout::kClosed}},
      {"ConsoleFull", Earlier("ROLLCARD.CSV"), {"/xc", "/xt"}, "", ENOSPC, kBaseCsv, {}, {.out = test::Stdout::kFull}},
      {"ConsoleReaderGone",
       Earlier("ROLLCARD.CSV"),
       {"/xc", "/xt"},
       "",
       EPIPE,
       kBaseCsv,
       {},
       {.out = test::Stdout::kGone}},
      // Descriptor 1 closed and no null device to open on it: every file of the run stays above 2, so the
      // console's bytes (which fill its buffer while the report is written) fail with EBADF, never reach it.
      {"ConsoleClosedAndNoNullDevice",
       [](auto& d) { d.Write("MEMOUT.DAT", ManyHouseholdsWithoutHeads()), d.Write("ROLLCRDP.TXT", kEarlier); },
       {"/p"},
       "",
       EBADF,
       "",
       [](test::FaultyFiles&, long) {},
       {},
       {},
       0,
       true},

      // What stands at the report's name is replaced as a name; nothing it points to is written.
      {"SymbolicLinkAtTheReportName",
       [](auto& d) {
         d.Write("MEMOUT.DAT", kBase), d.Write("precious", "keep me");
         Link(d, "precious", "ROLLCARD.CSV");
       },
       {"/xc", "/xt"},
       kBaseRun + CsvWriting(1, 1),
       0,
       kBaseCsv,
       {},
       {},
       [](const test::TempDir& d) {
         EXPECT_EQ(d.Read("precious"), "keep me");
         EXPECT_FALSE(std::filesystem::is_symlink(d.File("ROLLCARD.CSV")));
       }},
      {"LinkToTheDeviceThatIsFull",
       [](auto& d) { d.Write("MEMOUT.DAT", kBase), Link(d, "/dev/full", "ROLLCARD.CSV"); },
       {"/xc", "/xt"},
       kBaseRun + CsvWriting(1, 1),
       0,
       kBaseCsv},
      {"LinkToTheMembershipFile",
       [](auto& d) { d.Write("MEMOUT.DAT", kBase), Link(d, "MEMOUT.DAT", "ROLLCARD.CSV"); },
       {"/xc", "/xt"},
       kBaseRun + CsvWriting(1, 1),
       0,
       kBaseCsv,
       {},
       {},
       [](const test::TempDir& d) { EXPECT_EQ(d.Read("MEMOUT.DAT"), kBase); }},
      {"HardLinkAtTheReportName",
       [](auto& d) {
         Earlier("ROLLCARD.CSV")(d);
         ASSERT_EQ(link(d.File("ROLLCARD.CSV").c_str(), d.File("other").c_str()), 0);
       },
       {"/xc", "/xt"},
       kBaseRun + CsvWriting(1, 1),
       0,
       kBaseCsv,
       {},
       {},
       [](const test::TempDir& d) { EXPECT_EQ(d.Read("other"), kEarlier); }},
      // Replaced as a name, it keeps its mode.
      {"ReadOnlyEarlierReport",
       [](auto& d) {
         Earlier("ROLLCARD.CSV")(d);
         ASSERT_EQ(chmod(d.File("ROLLCARD.CSV").c_str(), 0444), 0);
       },
       {"/xc", "/xt"},
       kBaseRun + CsvWriting(1, 1),
       0,
       kBaseCsv,
       {},
       {},
       [](const test::TempDir& d) { EXPECT_EQ(ModeOf(d, "ROLLCARD.CSV"), 0444); }},
  };
  return cases;
}

std::string ReportBytes(const test::TempDir& dir, const std::string& name) {
  return std::filesystem::is_regular_file(dir.File(name)) ? dir.Read(name) : kNoReport;
}

test::FaultyFiles ManyWrites() {
  test::FaultyFiles files;
  files.SetWriteBufferSize(16);  // a write call every 16 bytes
  return files;
}

// One in-process run with the row's faults on `console`: its status.
int RunWithFaults(const Case& c, const test::TempDir& dir, long writes, Console& console) {
  test::FaultyFiles files = ManyWrites();
  c.inject(files, writes);
  test::ScopedCwd cwd(dir.path());
  return Run(c.args, console, files, test::kRunDate);
}

test::RunResult RunInProcess(const Case& c, const test::TempDir& dir, long writes) {
  test::StringConsole console;
  const int status = RunWithFaults(c, dir, writes, console);
  return {console.text(), status};
}

// The same in a child process that prepares itself as the program does, so that a signal meets the handlers.
// The console comes back through a pipe when the run ends by itself; without standard output, it is the real
// console, and nothing comes back.
test::RunResult RunInChild(const Case& c, const test::TempDir& dir, long writes) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {"pipe failed", -1};
  std::fflush(nullptr);
  pid_t child = fork();
  if (child == 0) {
    close(pipeFds[0]);
    int status = 0;
    if (c.noStandardOutput) {
      close(STDOUT_FILENO);
      PrepareProcess("/nonexistent/null");
      StdoutConsole console;
      status = RunWithFaults(c, dir, writes, console);
    } else {
      PrepareProcess();
      const test::RunResult result = RunInProcess(c, dir, writes);
      status = result.status;
      if (write(pipeFds[1], result.output.data(), result.output.size()) < 0) status = 125;
    }
    _exit(status);
  }
  close(pipeFds[1]);
  test::RunResult result;
  char buffer[4096];
  ssize_t got;
  while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0)
    result.output.append(buffer, static_cast<std::size_t>(got));
  close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

// Signals while /m keeps its export, after its report took its name: the run goes on to keep the export whole,
// then ends with its own status and console, and nothing half-kept is left. Each moment with each signal, in a
// child process prepared as the program's, against a run without signals.
TEST(FaultMatrixTest, SignalsWhileKeepingNeverEndTheRun) {
  using Files = test::FaultyFiles;
  using Folders = test::FaultyFolders;
  using Raise = std::function<void()>;
  struct Moment {
    const char* name;
    std::function<void(Files&, Folders&, const Raise&)> inject;
    bool inEveryRun;  // the moment is the same call in /a, whose other reports make files of their own
  } moments[] = {
      {"making ROLLPREV", [](Files&, Folders& f, const Raise& raise) { f.ActAt(Folders::kMakePrivate, 1, raise); },
       true},
      {"making the hidden folder",
       [](Files&, Folders& f, const Raise& raise) { f.ActAt(Folders::kMakePrivate, 2, raise); }, true},
      // The report takes the first temporary file, sync and rename; the copies the others.
      {"right after a copy is created",
       [](Files& f, Folders&, const Raise& raise) { f.ActAfter(Files::kCreateTemporary, 2, raise); }, false},
      {"syncing a copy", [](Files& f, Folders&, const Raise& raise) { f.ActAt(Files::kSync, 2, raise); }, false},
      {"a copy taking its name", [](Files& f, Folders&, const Raise& raise) { f.ActAt(Files::kRename, 2, raise); },
       false},
      {"the folder taking its name",
       [](Files&, Folders& f, const Raise& raise) { f.ActAt(Folders::kRename, 1, raise); }, true},
  };
  auto setup = [](const test::TempDir& dir) {
    dir.Write("MEMOUT.DAT", kBase);
    dir.Write("ORGOUT.DAT", DosLines({test::CallingLine("77", "O", "T", "")}));
    test::SetModifiedDay(dir.File("MEMOUT.DAT"), {2026, 11, 29});
  };
  // /a keeps the change report's export once every report is in place, so that a signal spares it there too.
  for (const std::string option : {"/m", "/a"}) {
    test::TempDir clean;
    setup(clean);
    test::StringConsole cleanConsole;
    {
      test::ScopedCwd cwd(clean.path());
      ASSERT_EQ(rollcard::Run({option}, cleanConsole, SystemFiles(), SystemFolders(), test::kRunDate), 0);
    }
    ASSERT_NE(cleanConsole.text().find("Keeping this export in [ROLLPREV/2026-11-29]...done.\n"), std::string::npos);

    for (const Moment& moment : moments) {
      if (option == "/a" && !moment.inEveryRun) continue;
      for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(::testing::Message() << option << ", " << moment.name << ", signal " << signal);
        test::TempDir dir;
        setup(dir);
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
          close(pipeFds[0]);
          PrepareProcess();
          test::ScopedCwd cwd(dir.path());
          Files files;
          Folders folders;
          moment.inject(files, folders, [signal] { raise(signal); });
          test::StringConsole console;
          int status = rollcard::Run({option}, console, files, folders, test::kRunDate);
          if (write(pipeFds[1], console.text().data(), console.text().size()) < 0) status = 125;
          _exit(status);
        }
        close(pipeFds[1]);
        std::string output;
        char buffer[4096];
        ssize_t got;
        while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0)
          output.append(buffer, static_cast<std::size_t>(got));
        close(pipeFds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), 0);
        EXPECT_EQ(output, cleanConsole.text());
        for (const Report& report : Reports()) {
          if (option == "/a" || report.path == std::string("ROLLCRDM.HTM")) {
            EXPECT_EQ(dir.Read(report.path), clean.Read(report.path)) << report.path;
          }
        }
        EXPECT_EQ(test::Names(dir.File("ROLLPREV")), std::vector<std::string>{"2026-11-29"});
        EXPECT_EQ(test::Names(dir.File("ROLLPREV/2026-11-29")), (std::vector<std::string>{"MEMOUT.DAT", "ORGOUT.DAT"}));
        EXPECT_EQ(dir.Read("ROLLPREV/2026-11-29/MEMOUT.DAT"), kBase);
        EXPECT_EQ(test::HiddenFiles(dir), std::vector<std::string>{});
      }
    }
  }
}

class FaultMatrixTest : public ::testing::TestWithParam<Case> {};

TEST_P(FaultMatrixTest, ExactOutputStatusAndReport) {
  const Case& c = GetParam();
  test::TempDir dir;
  c.setup(dir);
  test::RunResult result;
  if (!c.inject) {
    result = test::RunBinary(dir.path(), c.args, c.run);
  } else {
    // The write calls of a clean run of the same row, so that a row can name the middle or the last one.
    test::TempDir clean;
    c.setup(clean);
    test::FaultyFiles counting = ManyWrites();
    {
      test::ScopedCwd cwd(clean.path());
      test::StringConsole console;
      rollcard::Run(c.args, console, counting, test::kRunDate);
    }
    const long writes = counting.Count(test::FaultyFiles::kWrite);
    result = c.signal || c.noStandardOutput ? RunInChild(c, dir, writes) : RunInProcess(c, dir, writes);
  }
  EXPECT_EQ(result.output, c.output);
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(ReportBytes(dir, test::ReportName(c.args)), c.report);
  EXPECT_EQ(test::HiddenFiles(dir), std::vector<std::string>{}) << "temporary files left";
  if (c.check) c.check(dir);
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
    SCOPED_TRACE(option);
    test::RunResult result = test::RunBinary(dir.path(), {option, "/xc", "/xt"}, {.uid = uid});
    if (result.status == 126 || result.status == 127) {
      GTEST_SKIP() << "cannot run the program as an unprivileged user here (status " << result.status << ")";
    }
    EXPECT_EQ(result.output, kBaseRun + test::OpenError(report, 13));
    EXPECT_EQ(result.status, 13);
  }
}

// Two runs with different options at once in one folder: the report is always one of the two, whole.
TEST(FaultMatrixTest, ConcurrentRunsLeaveOneWholeReport) {
  test::TempDir dir;
  test::CopyExamples(dir);
  std::string whole[2];
  const std::vector<std::string> options[2] = {{}, {"/!"}};
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(test::RunBinary(dir.path(), options[i]).status, 0);
    whole[i] = dir.Read("ROLLCARD.CSV");
  }
  for (int attempt = 0; attempt < 12; ++attempt) {
    SCOPED_TRACE(attempt);
    test::RunResult results[2];
    std::thread other([&] { results[1] = test::RunBinary(dir.path(), options[1]); });
    results[0] = test::RunBinary(dir.path(), options[0]);
    other.join();
    EXPECT_EQ(results[0].status, 0);
    EXPECT_EQ(results[1].status, 0);
    const std::string report = dir.Read("ROLLCARD.CSV");
    EXPECT_TRUE(report == whole[0] || report == whole[1]);
    EXPECT_EQ(test::HiddenFiles(dir), std::vector<std::string>{});
  }
}

// A run killed outright leaves its temporary file; the next run of the same report removes it once it is an
// hour old. Only that: regular files of this user's with exactly the temporary form. Younger ones (a run going
// on now), other reports', a user's file named like one, links, folders and other users' files stay.
TEST(FaultMatrixTest, OnlyStaleLeftoversOfKilledRunsAreRemoved) {
  enum Kind { kFile, kLink, kFolder, kOtherUsersFile };
  struct Entry {
    const char* name;
    Kind kind;
    bool old;
    bool removed;
  } entries[] = {
      {".ROLLCARD.CSV.tmp-old123", kFile, true, true},
      {".ROLLCARD.CSV.tmp-new456", kFile, false, false},
      {".ROLLCRDF.TXT.tmp-old789", kFile, true, false},
      {".ROLLCARD.CSV.backup", kFile, true, false},
      {".ROLLCARD.CSV.old123", kFile, true, false},
      {".ROLLCARD.CSV.tmp-old12", kFile, true, false},
      {".ROLLCARD.CSV.tmp-old1234", kFile, true, false},
      {".ROLLCARD.CSV.tmp-old_12", kFile, true, false},
      {".ROLLCARD.CSV.tmp-link01", kLink, true, false},
      {".ROLLCARD.CSV.tmp-dir001", kFolder, true, false},
      {".ROLLCARD.CSV.tmp-other1", kOtherUsersFile, true, false},
  };
  test::TempDir dir;
  dir.Write("MEMOUT.DAT", kBase);
  dir.Write("precious", "keep me");
  const timespec twoHoursAgo{time(nullptr) - 7200, 0};
  const timespec times[2] = {twoHoursAgo, twoHoursAgo};
  for (const Entry& e : entries) {
    const std::string path = dir.File(e.name);
    switch (e.kind) {
      case kFile:
        dir.Write(e.name, "left over");
        break;
      case kLink:
        Link(dir, "precious", e.name);
        break;
      case kFolder:
        Folder(dir, e.name);
        break;
      case kOtherUsersFile:
        // Only root can give a file to another user.
        if (geteuid() != 0) continue;
        dir.Write(e.name, "left over");
        ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
        break;
    }
    if (e.old) {
      ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << e.name;
    }
  }
  ASSERT_EQ(test::RunBinary(dir.path(), {"/xc", "/xt"}).status, 0);
  for (const Entry& e : entries) {
    if (e.kind == kOtherUsersFile && geteuid() != 0) continue;
    struct stat info {};
    EXPECT_EQ(lstat(dir.File(e.name).c_str(), &info) != 0, e.removed) << e.name;
  }
  EXPECT_EQ(dir.Read("precious"), "keep me");
}

// The new file's name while the report is written: the report's, the mark, six letters or digits.
TEST(FaultMatrixTest, TemporaryFileCarriesTheMark) {
  test::TempDir dir;
  dir.Write("MEMOUT.DAT", kBase);
  test::FaultyFiles files;
  std::vector<std::string> seen;
  files.ActAt(test::FaultyFiles::kWrite, 1, [&] { seen = test::HiddenFiles(dir); });
  test::ScopedCwd cwd(dir.path());
  test::StringConsole console;
  ASSERT_EQ(rollcard::Run({"/xc", "/xt"}, console, files, test::kRunDate), 0);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(std::regex_match(seen[0], std::regex(R"(\.ROLLCARD\.CSV\.tmp-[A-Za-z0-9]{6})"))) << seen[0];
}

// The access ACL attribute's bytes: the header, then each entry as tag, permissions and id, little-endian.
std::string AclBytes(std::initializer_list<std::array<std::uint32_t, 3>> entries) {
  std::string bytes;
  const auto put = [&](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
  };
  put(2, 4);  // the format's version
  for (const auto& [tag, permissions, id] : entries) put(tag, 2), put(permissions, 2), put(id, 4);
  return bytes;
}

std::string AccessAcl(const std::string& path) {
  char bytes[1024];
  const ssize_t size = getxattr(path.c_str(), "system.posix_acl_access", bytes, sizeof bytes);
  return size < 0 ? "" : std::string(bytes, static_cast<std::size_t>(size));
}

// A replaced report keeps the access ACL of the one it replaces, and only that: one that the folder's default
// ACL would give the new file goes when the earlier report had none. A private contact list takes none over.
TEST(FaultMatrixTest, ReplacedReportKeepsItsAccessAcl) {
  constexpr std::uint32_t kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kMask = 0x10, kOther = 0x20;
  constexpr std::uint32_t kNoId = 0xffffffff;
  // Read for the owner's group only through the mask, and for the named user 65534.
  const std::string namedUser =
      AclBytes({{kUserObj, 6, kNoId}, {kUser, 4, 65534}, {kGroupObj, 0, kNoId}, {kMask, 4, kNoId}, {kOther, 0, kNoId}});
  const std::string folderDefault =
      AclBytes({{kUserObj, 6, kNoId}, {kUser, 6, 65534}, {kGroupObj, 4, kNoId}, {kMask, 6, kNoId}, {kOther, 4, kNoId}});
  struct Row {
    const char* name;
    std::vector<std::string> args;
    std::string earlierAcl;  // on the earlier report, mode 0640; empty: none
    bool folderHasDefault;
    std::string acl;  // afterwards
    int mode;
  } rows[] = {
      {"KeptWithItsMode", {}, namedUser, false, namedUser, 0640},
      {"KeptOnTheFamilyReport", {"/f"}, namedUser, false, namedUser, 0640},
      {"NotOnAPrivateContactList", {"/!"}, namedUser, false, "", 0600},
      {"NoneWhereTheEarlierHadNone", {}, "", true, "", 0640},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    test::TempDir dir;
    dir.Write("MEMOUT.DAT", kBase);
    const std::string report = dir.File(test::ReportName(row.args));
    dir.Write(test::ReportName(row.args), kEarlier);
    ASSERT_EQ(chmod(report.c_str(), 0640), 0);
    if (!row.earlierAcl.empty() &&
        setxattr(report.c_str(), "system.posix_acl_access", row.earlierAcl.data(), row.earlierAcl.size(), 0) != 0) {
      ASSERT_EQ(errno, ENOTSUP);
      GTEST_SKIP() << "the file system of " << dir.path() << " has no ACLs";
    }
    if (row.folderHasDefault) {
      ASSERT_EQ(setxattr(dir.path().c_str(), "system.posix_acl_default", folderDefault.data(), folderDefault.size(), 0),
                0);
    }
    ASSERT_EQ(test::RunBinary(dir.path(), row.args).status, 0);
    EXPECT_NE(dir.Read(test::ReportName(row.args)), kEarlier);
    EXPECT_EQ(AccessAcl(report), row.acl);
    EXPECT_EQ(ModeOf(dir, test::ReportName(row.args)), row.mode);
  }
}

// Room made ahead for the lists is a hint, never a cause of failure: from the least memory in which a run of
// 100,000 members succeeds, it succeeds with any more (`ulimit -v`, a megabyte at a time), whatever room it
// asks for and gets. AddressSanitizer maps more than any such limit allows, so its build skips this.
TEST(FaultMatrixTest, MoreMemoryNeverMakesARunFail) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer cannot run under a limit on the address space";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "AddressSanitizer cannot run under a limit on the address space";
#endif
#endif
  // Households of 1 to 12 members, 6.5 on average, as the bench's stakes have.
  std::vector<std::string> lines;
  for (int household = 1, size = 1; lines.size() < 100000; ++household, size = size % 12 + 1) {
    for (int position = 1; position <= size; ++position) {
      lines.push_back(MemberLine({.household = std::to_string(household),
                                  .position = std::to_string(position),
                                  .name = "Numerous, Member" + std::to_string(lines.size())}));
    }
  }
  test::TempDir dir;
  dir.Write("MEMOUT.DAT", DosLines(lines));
  constexpr long kMegabyte = 1 << 20;
  long least = 0;
  for (long limit = 8 * kMegabyte; limit <= 512 * kMegabyte; limit += kMegabyte) {
    const int status = test::RunBinary(dir.path(), {"/f"}, {.memoryLimit = limit}).status;
    if (least == 0 && status == 0) least = limit;
    if (least != 0) {
      EXPECT_EQ(status, 0) << limit / kMegabyte << " MB, where " << least / kMegabyte << " MB were enough";
    }
    if (least != 0 && limit == least + 24 * kMegabyte) break;
  }
  EXPECT_NE(least, 0);
}

// Memory running out at any moment, the start of the run included, is told and ends the run with 12, never an
// abort: `ulimit -v` over 8 MB from just below the least limit at which the program loads at all, 10 KB at a
// time, over the sample ward's /m (reading, the page, keeping), each in a fresh folder. The 800 runs wait mostly
// on the syncs, so six go at a time. Below that limit the system's loader cannot map the libraries and ends the
// run with 127 before any of its code runs.
TEST(FaultMatrixTest, MemoryRunningOutAtAnyMomentIsTold) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer cannot run under a limit on the address space";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "AddressSanitizer cannot run under a limit on the address space";
#endif
#endif
  test::TempDir unlimited;
  test::CopyExamples(unlimited);
  const test::RunResult whole = test::RunBinary(unlimited.path(), {"/m"});
  ASSERT_EQ(whole.status, 0);
  struct Outcome {
    long limit;
    test::RunResult result;
    std::vector<std::string> left;  // hidden names in the folder and in ROLLPREV
  };
  constexpr long kKilobyte = 1024;
  std::vector<Outcome> outcomes;
  // Where the loader first gets the libraries mapped moves with them (the spreadsheet library brings its own),
  // so the 8 MB swept start just below that limit, found by halving from 4 MB to 64 MB.
  long low = 4096 * kKilobyte;
  long high = 65536 * kKilobyte;
  while (high - low > 10 * kKilobyte) {
    test::TempDir probe;
    test::CopyExamples(probe);
    const long middle = low + (high - low) / 2;
    const bool loads = test::RunBinary(probe.path(), {"/n"}, {.memoryLimit = middle}).status != 127;
    (loads ? high : low) = middle;
  }
  const long first = std::max(4096 * kKilobyte, low - 100 * kKilobyte);
  for (long limit = first; limit <= first + 8192 * kKilobyte; limit += 10 * kKilobyte) {
    outcomes.push_back({limit, {}, {}});
  }
  constexpr std::size_t kAtATime = 6;
  std::vector<std::thread> runners;
  for (std::size_t first = 0; first < kAtATime; ++first) {
    runners.emplace_back([&outcomes, first] {
      for (std::size_t i = first; i < outcomes.size(); i += kAtATime) {
        test::TempDir dir;
        test::CopyExamples(dir);
        outcomes[i].result = test::RunBinary(dir.path(), {"/m"}, {.memoryLimit = outcomes[i].limit});
        outcomes[i].left = test::HiddenFiles(dir);
        for (const std::string& kept : test::Names(dir.File("ROLLPREV"))) {
          if (kept[0] == '.') outcomes[i].left.push_back("ROLLPREV/" + kept);
        }
      }
    });
  }
  for (std::thread& runner : runners) runner.join();

  bool started = false;
  int told = 0;
  int done = 0;
  const std::string message = "Out of memory.\n";
  for (const Outcome& outcome : outcomes) {
    SCOPED_TRACE(::testing::Message() << outcome.limit / kKilobyte << " KB");
    const test::RunResult& result = outcome.result;
    if (!started && result.status == 127 && result.output.empty()) continue;
    started = true;
    if (result.status == 12) {
      ++told;
      EXPECT_EQ(result.output.substr(result.output.size() - std::min(result.output.size(), message.size())), message);
    } else {
      ++done;
      EXPECT_EQ(result.status, 0);
      EXPECT_EQ(result.output, whole.output);
    }
    EXPECT_EQ(outcome.left, std::vector<std::string>{});
  }
  EXPECT_GT(told, 0);
  EXPECT_GT(done, 0);
}

// A new report gets 0666 less the umask, a replaced one keeps its mode, and one written with /! is never
// open to group or others.
TEST(FaultMatrixTest, ReportModes) {
  struct Row {
    int earlierMode;  // -1: no earlier report
    int umask;
    std::vector<std::string> args;
    int mode;
  } rows[] = {
      {-1, 022, {}, 0644},     {-1, 077, {}, 0600},         {-1, 0, {}, 0666},
      {0640, 022, {}, 0640},   {0604, 077, {}, 0604},       {-1, 0, {"/!"}, 0600},
      {0664, 0, {"/!"}, 0600}, {-1, 0, {"/f", "/!"}, 0666},  // the family report holds nothing sensitive
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << std::oct << row.earlierMode << " " << row.umask << " " << row.args.size());
    test::TempDir dir;
    dir.Write("MEMOUT.DAT", kBase);
    const std::string report = test::ReportName(row.args);
    if (row.earlierMode != -1) {
      dir.Write(report, kEarlier);
      ASSERT_EQ(chmod(dir.File(report).c_str(), static_cast<mode_t>(row.earlierMode)), 0);
    }
    ASSERT_EQ(test::RunBinary(dir.path(), row.args, {.umask = row.umask}).status, 0);
    EXPECT_EQ(ModeOf(dir, report), row.mode);
  }
}

}  // namespace
}  // namespace rollcard
