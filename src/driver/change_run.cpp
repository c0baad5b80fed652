/*
 * Finds the kept export to set against the current one, and runs the change report on the pair.
 * ReadComparison does the looking and reading, either directly or on ComparisonBeside's thread,
 * whose Take hands over the result together with its recorded messages. RunChangeReport then takes
 * that Comparison by value, writes the report and last of all keeps the current export or hands
 * that step over. The ExportKeeper is shared along the whole path, because `compared` points into
 * its list.
 */
#include "driver/change_run.h"

#include <cerrno>
#include <memory>
#include <optional>
#include <vector>

#include "driver/export_keeper.h"
#include "platform/file_error.h"
#include "report/change_report.h"

namespace rollcard {

Comparison ReadComparison(const Options& options, Files& files, Folders& folders, Console& console, const Date& today) {
  FolderEntry membership;
  if (int code = folders.Inspect(options.membershipPath, membership)) {
    throw FileError(FileError::Op::Read, options.membershipPath, code);
  }
  if (membership.kind == EntryKind::Missing) throw FileError(FileError::Op::Open, options.membershipPath, ENOENT);
  Comparison comparison;
  comparison.currentDay = membership.modifiedDay;
  comparison.kept = std::make_shared<ExportKeeper>(FolderOf(options.membershipPath), files, folders, console);
  ExportKeeper& kept = *comparison.kept;
  // The newest kept export whose files differ from these; one that is the same says that these are kept.
  std::vector<const KeptExport*> candidates;
  for (const KeptExport& each : kept.exports()) {
    if (kept.SameAsCurrent(each)) {
      comparison.alreadyKept = true;
    } else {
      candidates.push_back(&each);
    }
  }
  // Set before any reading, so that a kept export that differs but cannot be read still counts.
  comparison.anyDifferent = !candidates.empty();
  for (const KeptExport* candidate : candidates) {
    console.Write("Comparing with the export kept in [" + candidate->folder.substr(0, candidate->folder.size() - 1) +
                  "]:\n");
    try {
      comparison.earlier = ReadExport(candidate->folder + kExportFiles[0], options, files, console, today);
      // Set only once the reading has succeeded, so `compared` is null exactly when `earlier` is
      // empty. It stays valid when the Comparison is moved, as the keeper it points into does not
      // move.
      comparison.compared = candidate;
      break;
    } catch (const FileError& error) {
      // The reader's own words; a broken kept export stays as it is, and the next one is tried.
      console.Write(error.Message());
    }
  }
  return comparison;
}

ComparisonBeside::ComparisonBeside(const Options& options, Files& files, Folders& folders, const Date& today)
    : thread_([this, &options, &files, &folders, &today] {
        // An exception leaving a thread's function would end the process, so whatever is thrown is
        // held for Take to rethrow.
        try {
          comparison_.emplace(ReadComparison(options, files, folders, said_, today));
        } catch (...) {
          failure_ = std::current_exception();
        }
      }) {}

Comparison ComparisonBeside::Take(Console& console) {
  // Joining first is what lets the members below be read without a lock.
  thread_.join();
  // Before the rethrow, so that what was said ahead of a failure is still told.
  said_.PlayTo(console);
  if (failure_) std::rethrow_exception(failure_);
  return std::move(*comparison_);
}

int RunChangeReport(const LoadedExport& current, Comparison comparison, const WithheldHouseholds& withheld,
                    const Options& options, Files& files, Console& console, const Date& today, KeepLater* keepLater) {
  const Date currentDay = comparison.currentDay;
  // A share of its own, which the function given to `keepLater` copies to keep the keeper alive
  // after `comparison` is gone.
  const std::shared_ptr<ExportKeeper> keptExports = comparison.kept;
  ExportKeeper& kept = *keptExports;
  const bool alreadyKept = comparison.alreadyKept;
  const bool keep = kept.problem() == 0 && !alreadyKept && kept.WouldKeep(currentDay);
  std::optional<LoadedExport>& earlier = comparison.earlier;
  const KeptExport* compared = comparison.compared;

  ChangeReportInput input{std::nullopt, current.stake, currentDay, {}, kept.problemMessage()};
  if (earlier) {
    input.earlier.emplace(EarlierExport{earlier->stake, compared->day, compared->ofDay});
    // Callings, and likewise teachers, are compared only when both exports had them read.
    input.compared = {current.callingsRead && earlier->callingsRead, current.teachersRead && earlier->teachersRead};
  } else if (kept.problem() == 0) {
    if (!comparison.anyDifferent && alreadyKept) {
      // A second run on the month's first export: it is kept, and there is nothing else to compare it with.
      input.notice = "Only this export is kept here; the next one will be compared with it.";
    } else {
      input.notice =
          comparison.anyDifferent ? "No earlier export kept here could be read" : "No earlier export is kept here";
      // With nothing kept yet and `keep` true: "No earlier export is kept here; this one is kept
      // for next time."
      input.notice += alreadyKept || keep ? "; this one is kept for next time." : ".";
    }
    console.Write(input.notice + "\n");
  }
  WriteChangeReport(input, withheld, files, options.outputPath, options.includeSensitive, today, console);
  if (kept.problem() != 0) return kept.problem();
  if (keep && keepLater) {
    *keepLater = [keptExports, currentDay](Console& later) { return keptExports->Keep(currentDay, later); };
    return 0;
  }
  if (keep) return kept.Keep(currentDay, console);
  // Reached only when ROLLPREV was usable and WouldKeep refused the day.
  if (!alreadyKept) console.Write("This export is older than the two kept ones, and is not kept.\n");
  return 0;
}

}  // namespace rollcard
