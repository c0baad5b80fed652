// /a: every report of the table from one reading of the export, written at the same time on the cores the run
// may use, then the contents page. Each report is whole or not at all and the same bytes as its own run writes;
// the console tells each report, in the table's order, exactly as its own run tells it after the reading, so
// that its bytes do not depend on the number of threads or on which report finishes first.
#pragma once

#include <cstddef>
#include <vector>

#include "driver/options.h"
#include "driver/read_export.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/folders.h"

namespace rollcard {

// Writes every report of `current`, the export of options.membershipPath, and the contents page at
// options.outputPath. A report that fails is told and the others are still written. Returns the status of the
// first report in the table's order that failed, else that of the contents page: 0 when all were written.
int WriteAllReports(const LoadedExport& current, const Options& options, Files& files, Folders& folders,
                    Console& console, const Date& today);

// Whether the run may write its reports, or read two exports, on more than one thread: the cores it may use, or
// the tests' number of threads.
bool ManyReportThreads();

// The indexes in Reports() in the order their writers start: the longest first, so that the others share the
// remaining cores meanwhile, then the table's order.
std::vector<std::size_t> StartOrder();

// For tests: the number of threads that write the reports; 0, the default, is one for each usable core.
void SetReportThreadsForTests(std::size_t threads);

}  // namespace rollcard
