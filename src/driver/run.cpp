#include "driver/run.h"

#include <cerrno>
#include <new>
#include <optional>
#include <system_error>

#include "driver/all_reports.h"
#include "driver/options.h"
#include "driver/read_export.h"
#include "driver/reports.h"
#include "platform/console_window.h"
#include "platform/file_error.h"
#include "platform/work_folder.h"

namespace rollcard {

namespace {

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
    // The change report's kept export is read beside the current one when there is a core for it: what reading
    // it says is told where it would be after the current one. Not in /a, whose change report reads it beside
    // the other writers: read beside the current export there, it would hold back the spreadsheet, the longest
    // writer, until both exports were read.
    std::optional<ComparisonBeside> comparison;
    if (!options.allReports && FindReport(options.reportType).readsKept && ManyReportThreads()) {
      try {
        comparison.emplace(options, files, folders, today);
      } catch (const std::system_error&) {
        // No thread for it: the change report reads it in its turn.
      } catch (const std::bad_alloc&) {
      }
    }
    ComparisonBeside* const beside = comparison ? &*comparison : nullptr;
    const LoadedExport current = ReadExport(options.membershipPath, options, files, console, today);
    if (options.allReports) return WriteAllReports(current, options, files, folders, console, today);
    const Report& report = FindReport(options.reportType);
    const Report* const chosen[] = {&report};
    const SettingsRead settings = ReadSettingsFor(chosen, current.stake, files, folders);
    const WithheldRead withheld = ReadWithheldFor(chosen, settings.settings, files, folders);
    return WriteOneReport(report, options.outputPath,
                          {current, withheld, settings, options, today, files, folders, console, nullptr, beside});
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
