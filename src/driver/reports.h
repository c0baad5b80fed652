// The reports the program writes, one row each: the option letter, the file, the console's title, what the
// report reads beyond the export, and the function that writes it. Options, the single run and /a all loop over
// this table, so that a new report is one row. It lives in the driver because a row's writer may need more than
// the writers' folder has: the change report compares and keeps exports.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "driver/change_run.h"
#include "driver/options.h"
#include "driver/read_export.h"
#include "driver/recorded_console.h"
#include "input/settings_file.h"
#include "model/withheld.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file_error.h"
#include "platform/files.h"
#include "platform/folders.h"

namespace rollcard {

// WITHHELD.TXT as read once for every report that uses it: the households, what reading said, and the error
// that kept it from being read, which each of those reports meets in turn.
struct WithheldRead {
  WithheldHouseholds households;
  RecordedConsole said;
  std::optional<FileError> failure;
  bool outOfMemory = false;

  // For one report: says to `console` what reading said, then gives the households or throws what reading met.
  const WithheldHouseholds& Use(Console& console) const;
};

// ROLLCARD.INI as read once for every report that uses it: the settings, and what reading said, which each of
// those reports says in turn.
struct SettingsRead {
  Settings settings;
  RecordedConsole said;

  // For one report: says to `console` what reading said, then gives the settings.
  const Settings& Use(Console& console) const;
};

// What every writer may need, read once before the first: the export, WITHHELD.TXT, ROLLCARD.INI, the options,
// the run's date, the files and the console of this report.
struct ReportContext {
  const LoadedExport& current;   // its stake, and whether its callings and teachers files were read
  const WithheldRead& withheld;  // limited to the units that ROLLCARD.INI chooses
  const SettingsRead& settings;
  const Options& options;  // includeSensitive, the membership file's path
  const Date& today;
  Files& files;
  Folders& folders;
  Console& console;
  KeepLater* keepLater = nullptr;  // where the change report hands over its keeping, in a run of several reports
  ComparisonBeside* comparison = nullptr;  // the change report's kept export, when it is read beside the current one
};

struct Report {
  char letter;  // its option: /c
  ReportType type;
  const char* path;          // "ROLLCARD.CSV"
  std::string_view title;    // the console's "Writing <title> report to: [...]"
  std::string_view name;     // the contents page's name for it
  std::string_view purpose;  // the contents page's line on what it is for
  std::string_view use;      // and where it goes: "Print", "Import into classic Outlook"
  bool readsCallings;        // uses the callings file; a report that does not switches it off
  bool readsTeachers;
  bool readsWithheld;  // leaves out the households WITHHELD.TXT names
  bool readsSettings;  // reads ROLLCARD.INI: the labels' sheet, the shared pages' units
  bool readsKept;      // compares with the kept export, and keeps this one
  // Writes the report to `path`. Returns 0, or a status that the report being written does not end (the change
  // report's keeping). Throws FileError or std::bad_alloc when the report is not written.
  int (*write)(const ReportContext& context, const std::string& path);
};

// Every report, in the order /a writes and tells them.
std::span<const Report> Reports();
const Report& FindReport(ReportType type);

// The contents page that /a writes after the reports.
inline constexpr const char* kContentsPath = "ROLLCARD.HTM";

// Reads ROLLCARD.INI for the reports that use it (nothing when none of `reports` does), for `stake`'s export.
SettingsRead ReadSettingsFor(std::span<const Report* const> reports, const Stake& stake, Files& files,
                             Folders& folders);

// Reads WITHHELD.TXT for the reports that use it (nothing when none of `reports` does): what they leave out,
// with the units that `settings` leaves out besides.
WithheldRead ReadWithheldFor(std::span<const Report* const> reports, const Settings& settings, Files& files,
                             Folders& folders);

// Runs `write`, which returns a status or throws FileError or std::bad_alloc, telling a failure to `console` as
// a run ends ("Error writing file X (28).", "Out of memory."). Returns the status: the one `write` returned, the
// error number, or 12 when memory ran out; `failure`, when given, gets the message of a failure.
int WriteTelling(Console& console, std::string* failure, const std::function<int()>& write);

// Writes one report to `path`, telling a failure as its run ends ("Error writing file X (28).", "Out of
// memory."). Returns the report's status: 0, the error number, or 12 when memory ran out; `failure`, when given,
// gets the message.
int WriteOneReport(const Report& report, const std::string& path, const ReportContext& context,
                   std::string* failure = nullptr);

}  // namespace rollcard
