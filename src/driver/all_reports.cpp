#include "driver/all_reports.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "driver/recorded_console.h"
#include "driver/reports.h"
#include "platform/parallel.h"
#include "platform/process.h"
#include "platform/processor.h"
#include "report/contents_page.h"

namespace rollcard {

namespace {

std::atomic<std::size_t> threadsForTests{0};

// The writers that take longest at a million members, longest first: the spreadsheet (about 19 s on one core,
// its library's own pace), the change report (about 1 s: it reads the kept export too), the teaching routes
// and the address book (0.5 s each, the others 0.1 to 0.3 s beyond reading). They are started first, so that
// the rest share the other cores meanwhile and the run takes little longer than the longest alone, also when
// there are fewer cores than reports. Only the start: the console tells them in the table's order.
constexpr ReportType kLongestFirst[] = {ReportType::MemberSpreadsheet, ReportType::ChangeReport,
                                        ReportType::TeachingRoutes, ReportType::AddressBook};

// One report's run: what it said, its status, and why it was not written.
struct Written {
  RecordedConsole said;
  int status = 0;
  std::optional<std::string> failure;
  bool saidOutOfMemory = false;  // memory ran out as its console was recorded: the rest is that message
  bool done = false;             // under the pool's lock
  KeepLater keep;                // the change report's keeping, done once every report is in place
};

void WriteInto(const Report& report, const ReportContext& context, Written& written) {
  try {
    std::string failure;
    written.status = WriteOneReport(report, report.path, context, &failure);
    if (!failure.empty()) {
      failure.pop_back();  // its line end
      written.failure = std::move(failure);
    }
  } catch (const std::bad_alloc&) {
    written.status = ENOMEM;
    written.saidOutOfMemory = true;
    written.failure.reset();
  }
}

void Tell(const Written& written, Console& console) {
  written.said.PlayTo(console);
  if (written.saidOutOfMemory) console.Write("Out of memory.\n");
}

std::size_t Threads(std::size_t reports) {
  const std::size_t chosen = threadsForTests.load();
  const std::size_t threads = chosen != 0 ? chosen : UsableCores();
  // Each writer has a slot for its temporary file, which an ending signal removes.
  return std::clamp<std::size_t>(threads, 1, std::min<std::size_t>(reports, kPendingTemporaries));
}

void AppendCount(std::vector<std::string>& counts, std::size_t count, const char* what) {
  counts.push_back(std::to_string(count) + " " + what);
}

// The lines its run told after its "done.", such as "  3 households moved in": the counts that only the report
// itself knows, without their indent.
void AppendToldCounts(std::vector<std::string>& counts, const Report& report, const std::string& said) {
  const std::string announcement = "Writing " + std::string(report.title) + " report to: [";
  std::size_t at = said.find(announcement);
  if (at == std::string::npos) return;
  at = said.find("done.\n", at);
  if (at == std::string::npos) return;
  at += 6;
  while (said.compare(at, 2, "  ") == 0) {
    const std::size_t end = said.find('\n', at);
    if (end == std::string::npos) break;
    counts.push_back(said.substr(at + 2, end - at - 2));
    at = end + 1;
  }
}

// What the contents page counts for each report: the households it lists and their members, the callings and
// teachers it shows, and what it told.
struct Listed {
  std::size_t households = 0;
  std::size_t members = 0;
};

ContentsEntry EntryOf(const Report& report, const Written& written, const LoadedExport& current, const Listed& everyone,
                      const Listed& shared) {
  ContentsEntry entry{report.name, report.purpose, report.use, report.path, {}, written.failure};
  if (written.saidOutOfMemory) entry.failure = "Out of memory.";
  if (entry.failure) return entry;
  const Stake& stake = current.stake;
  const Listed& listed = report.readsWithheld ? shared : everyone;
  AppendCount(entry.counts, listed.households, "households");
  AppendCount(entry.counts, listed.members, "members");
  if (report.readsCallings && current.callingsRead) AppendCount(entry.counts, stake.callings().size(), "callings");
  if (report.readsTeachers && current.teachersRead)
    AppendCount(entry.counts, stake.assignmentCount(), "teaching assignments");
  AppendToldCounts(entry.counts, report, written.said.Text());
  return entry;
}

int WriteContents(const std::vector<Written>& written, const LoadedExport& current, const WithheldRead& withheld,
                  const Options& options, Files& files, Folders& folders, Console& console, const Date& today) {
  return WriteTelling(console, nullptr, [&] {
    const Stake& stake = current.stake;
    Listed everyone;
    Listed shared;
    const bool withholds = !withheld.failure && !withheld.outOfMemory;
    for (const Household& household : stake.households()) {
      if (stake.WrittenHeads(household).empty()) continue;
      const std::size_t members = stake.Heads(household).size() + stake.Others(household).size();
      everyone.households += 1;
      everyone.members += members;
      if (withholds &&
          (withheld.households.Withholds(household) || !withheld.households.units().Shows(household.unitNumber))) {
        continue;
      }
      shared.households += 1;
      shared.members += members;
    }
    std::vector<ContentsEntry> entries;
    const std::span<const Report> reports = Reports();
    for (std::size_t i = 0; i < reports.size(); ++i) {
      entries.push_back(EntryOf(reports[i], written[i], current, everyone, shared));
    }
    ContentsInput input{std::nullopt, entries};
    FolderEntry membership;
    if (folders.Inspect(options.membershipPath, membership) == 0 && membership.kind != EntryKind::Missing) {
      input.exportDay = membership.modifiedDay;
    }
    WriteContentsPage(input, files, options.outputPath, today, console);
    return 0;
  });
}

}  // namespace

std::vector<std::size_t> StartOrder() {
  const std::span<const Report> reports = Reports();
  std::vector<std::size_t> order;
  std::vector<bool> started(reports.size(), false);
  for (ReportType longest : kLongestFirst) {
    for (std::size_t i = 0; i < reports.size(); ++i) {
      if (reports[i].type == longest && !started[i]) {
        order.push_back(i);
        started[i] = true;
      }
    }
  }
  for (std::size_t i = 0; i < reports.size(); ++i) {
    if (!started[i]) order.push_back(i);
  }
  return order;
}

void SetReportThreadsForTests(std::size_t threads) { threadsForTests.store(threads); }

bool ManyReportThreads() { return Threads(2) > 1; }

int WriteAllReports(const LoadedExport& current, const Options& options, Files& files, Folders& folders,
                    Console& console, const Date& today) {
  const std::span<const Report> reports = Reports();
  std::vector<const Report*> chosen;
  for (const Report& report : reports) chosen.push_back(&report);
  const SettingsRead settings = ReadSettingsFor(chosen, current.stake, files, folders);
  const WithheldRead withheld = ReadWithheldFor(chosen, settings.settings, files, folders);

  std::vector<Written> written(reports.size());
  std::size_t told = 0;
  {
    // Until every report is written, one in place does not end the run's exposure to a signal.
    const MoreReportsToCome more;
    std::mutex lock;
    std::condition_variable finished;
    std::atomic<std::size_t> next{0};
    const std::vector<std::size_t> order = StartOrder();
    // Each thread takes the next report to start until none is left.
    const auto work = [&] {
      for (std::size_t n = next.fetch_add(1); n < order.size(); n = next.fetch_add(1)) {
        const std::size_t i = order[n];
        WriteInto(reports[i],
                  {current, withheld, settings, options, today, files, folders, written[i].said, &written[i].keep},
                  written[i]);
        {
          const std::lock_guard<std::mutex> held(lock);
          written[i].done = true;
        }
        finished.notify_all();
      }
    };
    const std::size_t wanted = Threads(reports.size());
    // The writers take the cores between them: each formats its report on its share of them.
    struct SharedCores {
      Parallelism whole = RunParallelism();
      explicit SharedCores(std::size_t writers) {
        Parallelism share = whole;
        share.threads = std::max<std::size_t>(1, whole.threads / writers);
        SetRunParallelism(share);
      }
      ~SharedCores() { SetRunParallelism(whole); }
      SharedCores(const SharedCores&) = delete;
      SharedCores& operator=(const SharedCores&) = delete;
    } const sharedCores(wanted);
    // Joined on every way out, so that no writer outlives what it writes from.
    std::vector<std::jthread> threads;
    try {
      threads.reserve(wanted);
      while (threads.size() < wanted) threads.emplace_back(work);
    } catch (const std::system_error&) {
      // Fewer threads than asked for write the same reports, only later.
    } catch (const std::bad_alloc&) {
    }
    if (threads.empty()) work();
    // Each report told as soon as it and those before it are written, in the table's order, up to one whose
    // keeping is still to come.
    for (; told < written.size(); ++told) {
      Written& each = written[told];
      {
        std::unique_lock<std::mutex> held(lock);
        finished.wait(held, [&] { return each.done; });
      }
      if (each.keep) break;
      Tell(each, console);
    }
    threads.clear();
  }

  RecordedConsole contentsSaid;
  const int contents = WriteContents(written, current, withheld, options, files, folders, contentsSaid, today);
  // Every report is in place now, or was not written and left nothing: a signal would only cut keeping short,
  // and half a kept export is worth nothing, so from here on none ends the run.
  SetReportInPlace();
  for (Written& each : written) {
    if (!each.keep) continue;
    const int kept = WriteTelling(each.said, nullptr, [&] { return each.keep(each.said); });
    if (each.status == 0) each.status = kept;
  }
  for (; told < written.size(); ++told) Tell(written[told], console);
  contentsSaid.PlayTo(console);
  for (const Written& each : written) {
    if (each.status != 0) return each.status;
  }
  return contents;
}

}  // namespace rollcard
