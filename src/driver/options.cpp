#include "driver/options.h"

#include "platform/work_folder.h"

namespace rollcard {

void PrintUsage(Console& console) {
  console.Write(
      "\n"
      "ROLLCARD v" ROLLCARD_VERSION
      " - An LDS membership list processing utility.\n"
      "Written by the rollcard developers.\n"
      "\n"
      "Supports Ward MIS and Stake MIS.\n"
      "Requires output file MEMOUT.DAT from MIS.\n"
      "Optionally uses ORGOUT.DAT and HTVTOUT.DAT.\n"
      "\n"
      "With the DAT files in the current directory, run ROLLCARD.\n"
      "\n"
      "Usage:\n"
      "  ROLLCARD [/!] [/xc] [/xt]\n"
      "\n"
      "  Options:\n"
      "  /! -- Include sensitive information\n"
      "  /xc -- Exclude callings information\n"
      "  /xt -- Exclude teachers information\n"
      "\n");
}

namespace {

enum class Outcome { Applied, Usage, Unknown };

// The option of each report: its letter, its file, and the optional files it has no use for, which it switches
// off. The others stay as earlier options left them (/xc and /xt act whatever their place).
struct ReportOption {
  char letter;
  ReportType type;
  const char* path;
  bool readsCallings;
  bool readsTeachers;
};
constexpr ReportOption kReportOptions[] = {
    {'c', ReportType::ContactList, "ROLLCARD.CSV", true, true},
    {'f', ReportType::FamilyReport, "ROLLCRDF.TXT", false, false},
    {'p', ReportType::PhoneList, "ROLLCRDP.TXT", false, false},
    {'v', ReportType::AddressBook, "ROLLCARD.VCF", true, true},
    {'d', ReportType::MemberDirectory, "ROLLCRDD.HTM", false, false},
    {'b', ReportType::BirthdayList, "ROLLCRDB.HTM", false, false},
    {'o', ReportType::CallingsList, "ROLLCRDO.HTM", true, false},
    {'t', ReportType::TeachingRoutes, "ROLLCRDT.HTM", false, true},
    {'m', ReportType::ChangeReport, "ROLLCRDM.HTM", true, true},  // of both exports
    {'l', ReportType::MailingLabels, "ROLLCRDL.HTM", false, false},
};

// Only the deciding characters count: /files acts as /f, /xcallings as /xc.
Outcome Apply(const std::string& arg, Options& options) {
  if (arg.empty() || arg[0] != '/') {
    // A second folder is as unknown as a mistyped one: which of the two was meant cannot be told.
    std::string folder;
    if (options.workFolder || !FindWorkFolder(arg, options.membershipPath, folder)) return Outcome::Unknown;
    options.workFolder = std::move(folder);
    return Outcome::Applied;
  }
  if (arg.size() < 2) return Outcome::Unknown;
  const char letter = arg[1] >= 'A' && arg[1] <= 'Z' ? static_cast<char>(arg[1] - 'A' + 'a') : arg[1];
  for (const ReportOption& report : kReportOptions) {
    if (report.letter != letter) continue;
    options.reportType = report.type;
    options.outputPath = report.path;
    options.readCallings = options.readCallings && report.readsCallings;
    options.readTeachers = options.readTeachers && report.readsTeachers;
    return Outcome::Applied;
  }
  switch (letter) {
    case '!':
      options.includeSensitive = true;
      return Outcome::Applied;
    case '?':
    case 'h':
      return Outcome::Usage;
    case 'n':
      options.neverWait = true;
      return Outcome::Applied;
    case 'x':
      if (arg.size() < 3) return Outcome::Unknown;
      if (arg[2] == 'C' || arg[2] == 'c') {
        options.readCallings = false;
        return Outcome::Applied;
      }
      if (arg[2] == 'T' || arg[2] == 't') {
        options.readTeachers = false;
        return Outcome::Applied;
      }
      return Outcome::Unknown;
    default:
      return Outcome::Unknown;
  }
}

}  // namespace

bool ParseOptions(const std::vector<std::string>& args, Options& options, Console& console) {
  for (const std::string& arg : args) {
    switch (Apply(arg, options)) {
      case Outcome::Applied:
        break;
      case Outcome::Usage:
        PrintUsage(console);
        return false;
      case Outcome::Unknown:
        console.Write("Unknown parameter [" + arg + "]\n");
        PrintUsage(console);
        return false;
    }
  }
  return true;
}

}  // namespace rollcard
