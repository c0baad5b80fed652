#include "driver/run.h"

#include <cerrno>
#include <new>

#include "driver/change_run.h"
#include "driver/options.h"
#include "driver/read_export.h"
#include "input/settings_file.h"
#include "input/withheld_file.h"
#include "platform/console_window.h"
#include "platform/file_error.h"
#include "platform/work_folder.h"
#include "report/address_book.h"
#include "report/birthday_list.h"
#include "report/callings_list.h"
#include "report/contact_list.h"
#include "report/family_report.h"
#include "report/mailing_labels.h"
#include "report/member_directory.h"
#include "report/phone_list.h"
#include "report/teaching_routes.h"

namespace rollcard {

namespace {

void WriteSelectedReport(const LoadedExport& current, const Options& options, Files& files, Folders& folders,
                         Console& console, const Date& today) {
  const Stake& stake = current.stake;
  const std::string& path = options.outputPath;
  switch (options.reportType) {
    case ReportType::ContactList:
      WriteContactList(stake, files, path, options.includeSensitive, console);
      break;
    case ReportType::FamilyReport:
      WriteFamilyReport(stake, files, path, console);
      break;
    case ReportType::PhoneList:
      WritePhoneList(stake, files, path, console);
      break;
    case ReportType::AddressBook:
      WriteAddressBook(stake, files, path, options.includeSensitive, console);
      break;
    case ReportType::MemberDirectory:
      WriteMemberDirectory(stake, ReadWithheld(files, folders, console), files, path, options.includeSensitive, today,
                           console);
      break;
    case ReportType::BirthdayList:
      WriteBirthdayList(stake, ReadWithheld(files, folders, console), files, path, today, console);
      break;
    case ReportType::CallingsList:
      WriteCallingsList(stake, ReadWithheld(files, folders, console), current.callingsRead, files, path, today,
                        console);
      break;
    case ReportType::TeachingRoutes:
      WriteTeachingRoutes(stake, ReadWithheld(files, folders, console), current.teachersRead, files, path, today,
                          console);
      break;
    case ReportType::MailingLabels:
      // For the office's own mail: WITHHELD.TXT does not act on them.
      WriteMailingLabels(stake, ReadSettings(files, folders, console).labels, files, path, console);
      break;
    case ReportType::ChangeReport:
      break;  // a run of its own: RunChangeReport
  }
}

// Enters the folder the command line named, if any: 0, or the error number, which is the run's status.
int EnterWorkFolder(const Options& options, Console& console) {
  if (!options.workFolder) return 0;
  const std::string& folder = *options.workFolder;
  console.Write("Working in [" + folder + "]\n");
  const int error = EnterFolder(folder);
  if (error != 0) console.Write("Error opening folder " + folder + " (" + std::to_string(error) + ").\n");
  return error;
}

int RunSteps(const std::vector<std::string>& args, Options& options, Console& console, Files& files, Folders& folders,
             const Date& today) {
  try {
    if (!ParseOptions(args, options, console)) return 0;
    if (int error = EnterWorkFolder(options, console)) return error;
    const LoadedExport current = ReadExport(options.membershipPath, options, files, console, today);
    if (options.reportType == ReportType::ChangeReport) {
      return RunChangeReport(current, options, files, folders, console, today);
    }
    WriteSelectedReport(current, options, files, folders, console, today);
    return 0;
  } catch (const FileError& error) {
    // Only the membership file and the report end a run; the optional files report their own failures.
    console.Write(error.Message());
    return error.code();
  } catch (const std::bad_alloc&) {
    console.Write("Out of memory.\n");
    return ENOMEM;
  }
}

}  // namespace

int Run(const std::vector<std::string>& args, Console& console, Files& files, const Date& today) {
  return Run(args, console, files, SystemFolders(), today);
}

int Run(const std::vector<std::string>& args, Console& console, Files& files, Folders& folders, const Date& today) {
  Options options;
  int status = RunSteps(args, options, console, files, folders, today);
  // A console that failed did not stop the run; once the run has succeeded, its error is the run's.
  const int consoleError = console.Flush();
  if (status == 0) status = consoleError;
  if (WaitsForEnter(console.WindowFacts(), options.neverWait)) {
    console.Write("\nPress Enter to close this window.\n");
    console.Flush();  // the status stays the run's, whatever the wait does
    console.WaitForEnter(status);
  }
  return status;
}

}  // namespace rollcard
