// The change report's run: the current export compared with the newest kept one whose files differ from it,
// the report written, and only then the current export kept for next time, so that a run whose report fails
// keeps nothing.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "driver/export_keeper.h"
#include "driver/options.h"
#include "driver/read_export.h"
#include "driver/recorded_console.h"
#include "model/withheld.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/folders.h"

namespace rollcard {

// The change report's look into ROLLPREV, all of it that needs nothing of the current export but its files: the
// current membership file's day, the kept exports, whether the current one is kept already, and the kept export
// it is compared with, read.
struct Comparison {
  std::shared_ptr<ExportKeeper> kept;  // shared, as keeping may outlive the report's run (KeepLater)
  Date currentDay;
  bool alreadyKept = false;   // a kept export holds the same files
  bool anyDifferent = false;  // a kept export differs from them, read or not
  std::optional<LoadedExport> earlier;
  const KeptExport* compared = nullptr;  // the kept export that `earlier` is, in kept's exports
};

// Looks into ROLLPREV beside the export of options.membershipPath and reads the newest kept export whose files
// differ from it, telling on `console` what its run tells before the report. Throws FileError when the
// membership file cannot be looked at.
Comparison ReadComparison(const Options& options, Files& files, Folders& folders, Console& console, const Date& today);

// ReadComparison on a thread of its own, started before the current export is read so that both are read at
// once; what it says is kept and told when the change report takes it, where its run would have said it.
class ComparisonBeside {
 public:
  // Starts reading. Everything it is given must outlive it.
  ComparisonBeside(const Options& options, Files& files, Folders& folders, const Date& today);
  // Waits for the reading: it may not outlive what it reads with.
  ~ComparisonBeside() = default;
  ComparisonBeside(const ComparisonBeside&) = delete;
  ComparisonBeside& operator=(const ComparisonBeside&) = delete;

  // Waits for the reading, tells `console` what it said, and gives what it read or throws what it met. Once.
  Comparison Take(Console& console);

 private:
  RecordedConsole said_;
  std::optional<Comparison> comparison_;
  std::exception_ptr failure_;
  std::jthread thread_;  // last: started once the rest is in place, and joined first
};

// Writes the change report of `current`, the export of options.membershipPath, against `comparison`, and keeps
// `current` when it is not kept yet, leaving out the `withheld` households. Returns 0, or the error number that
// kept ROLLPREV from being used or the export from being kept (the report is written by then). Throws FileError
// when the report cannot be written, and then keeps nothing.
// With `keepLater`, keeping is not done but handed over there, for a run that writes other reports beside this
// one to do once they are all in place, when a signal no longer ends the run: it says on the console it is
// given what keeping says, and returns the status above.
using KeepLater = std::function<int(Console& console)>;
int RunChangeReport(const LoadedExport& current, Comparison comparison, const WithheldHouseholds& withheld,
                    const Options& options, Files& files, Console& console, const Date& today,
                    KeepLater* keepLater = nullptr);

}  // namespace rollcard
