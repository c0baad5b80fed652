#include "report/report_file.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "platform/parallel.h"

namespace rollcard {

ReportOutput::ReportOutput(Files& files, const std::string& path, const ReportFile& report, Console& console)
    : file_(files, path, report.privateFile), console_(console) {
  console_.Write(std::string(report.announcement) + "[" + path + "]...");
  out().append(report.header);
  file_.SendIfFull();
}

void ReportOutput::Chunk(std::size_t households, std::string_view text) {
  for (std::size_t i = 0; i < households; ++i) console_.ShowProgress();
  out().append(text);
  file_.SendIfFull();
}

void ReportOutput::Commit() {
  file_.Commit();
  console_.Write("done.\n");
}

void WriteReport(const Stake& stake, Files& files, const std::string& path, const ReportFile& report, Console& console,
                 const HouseholdWriter& writeHousehold) {
  ReportOutput output(files, path, report, console);
  const std::size_t households = stake.householdOrder().size();
  const Parallelism& parallelism = RunParallelism();
  const std::size_t threads = parallelism.ThreadsForItems(households);
  if (threads == 1) {
    stake.ForEachHousehold([&](const Household& household) {
      output.Household([&](std::string& out) { writeHousehold(stake, household, out); });
    });
  } else {
    // Chunks of households formatted on threads of their own, a round of them at a time so that the text waiting
    // to be written stays small, then written in list order, each household's spinner step before its chunk.
    const std::size_t chunk = parallelism.chunkItems;
    const std::size_t perRound = threads * parallelism.tasksPerThread;
    std::vector<std::string> texts(perRound);
    for (std::size_t round = 0; round < households; round += perRound * chunk) {
      const std::size_t chunks = std::min(perRound, (households - round + chunk - 1) / chunk);
      const auto end = [&](std::size_t begin) { return std::min(households, begin + chunk); };
      RunInParallel(chunks, threads, [&](std::size_t c, std::size_t /*worker*/) {
        std::string& text = texts[c];
        text.clear();
        const std::size_t begin = round + c * chunk;
        stake.ForEachHousehold(begin, end(begin),
                               [&](const Household& household) { writeHousehold(stake, household, text); });
      });
      for (std::size_t c = 0; c < chunks; ++c) {
        const std::size_t begin = round + c * chunk;
        output.Chunk(end(begin) - begin, texts[c]);
      }
    }
  }
  output.Commit();
}

void AppendInt(std::string& out, int value) {
  char digits[16];
  auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

void AppendHouseholdNumbers(std::string& out, const Household& household) {
  AppendInt(out, household.unitNumber);
  out.push_back('-');
  AppendInt(out, household.householdNumber);
}

}  // namespace rollcard
