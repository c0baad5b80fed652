// The change report's run: the current export compared with the newest kept one whose files differ from it,
// the report written, and only then the current export kept for next time, so that a run whose report fails
// keeps nothing.
#pragma once

#include <functional>

#include "driver/options.h"
#include "driver/read_export.h"
#include "model/withheld.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/folders.h"

namespace rollcard {

// Writes the change report of `current`, the export of options.membershipPath, against the kept one, and keeps
// `current` when it is not kept yet, leaving out the `withheld` households. Returns 0, or the error number that
// kept ROLLPREV from being used or the export from being kept (the report is written by then). Throws FileError
// when the report cannot be written, and then keeps nothing.
// With `keepLater`, keeping is not done but handed over there, for a run that writes other reports beside this
// one to do once they are all in place, when a signal no longer ends the run: it says on the console it is
// given what keeping says, and returns the status above.
using KeepLater = std::function<int(Console& console)>;
int RunChangeReport(const LoadedExport& current, const WithheldHouseholds& withheld, const Options& options,
                    Files& files, Folders& folders, Console& console, const Date& today,
                    KeepLater* keepLater = nullptr);

}  // namespace rollcard
