// The command line: options introduced by "/", decided by their second character (and after X by the third),
// applied in order so that a later one overrides an earlier one, and the folder to work in, anywhere among them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "input/membership_file.h"
#include "platform/console.h"

namespace rollcard {

enum class ReportType {
  ContactList,
  FamilyReport,
  PhoneList,
  AddressBook,
  MemberDirectory,
  BirthdayList,
  CallingsList,
  TeachingRoutes,
  ChangeReport,
  MemberSpreadsheet,
  MailingLabels
};

struct Options {
  ReportType reportType = ReportType::ContactList;
  bool allReports = false;  // /a: every report, then the contents page, which outputPath names
  std::string outputPath = "ROLLCARD.CSV";
  bool includeSensitive = false;
  bool readCallings = true;
  bool readTeachers = true;
  std::string membershipPath = kMembershipPath;
  bool neverWait = false;  // /n: the run never waits for Enter at its end, whatever its console window
  // The folder named on the command line, as given (for a membership file, its folder); none: the current one.
  std::optional<std::string> workFolder;
};

// Writes the usage text.
void PrintUsage(Console& console);

// Reads the arguments after the program's name into `options`. An argument that does not start with "/" is the
// folder to work in when it names an existing folder or membership file (work_folder.h), and only the first
// such. Returns false when the run must end at once: the usage text was asked for, or an argument was not
// recognised ("Unknown parameter [/zz]" with the whole argument, then the usage text); either is written to
// `console` and the arguments after it are not read.
bool ParseOptions(const std::vector<std::string>& args, Options& options, Console& console);

}  // namespace rollcard
