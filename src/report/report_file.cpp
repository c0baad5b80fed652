#include "report/report_file.h"

#include <algorithm>
#include <charconv>
#include <exception>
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
    // to be written stays small, then written in list order, each household's spinner step before its chunk. The
    // calling thread writes a round while the others format the next: the writing is the serial part.
    const std::size_t chunk = parallelism.chunkItems;
    const std::size_t perRound = threads * parallelism.tasksPerThread;
    const std::size_t roundItems = perRound * chunk;
    std::vector<std::string> texts[2] = {std::vector<std::string>(perRound), std::vector<std::string>(perRound)};
    const auto end = [&](std::size_t begin) { return std::min(households, begin + chunk); };
    const auto chunksIn = [&](std::size_t round) {
      return std::min(perRound, (households - round + chunk - 1) / chunk);
    };
    const auto writeRound = [&](std::size_t round, const std::vector<std::string>& formatted) {
      for (std::size_t c = 0; c < chunksIn(round); ++c) {
        const std::size_t begin = round + c * chunk;
        output.Chunk(end(begin) - begin, formatted[c]);
      }
    };
    std::size_t side = 0;
    for (std::size_t round = 0; round < households; round += roundItems, side ^= 1) {
      std::exception_ptr writeFailure;
      RunInParallel(
          chunksIn(round), threads,
          [&](std::size_t c, std::size_t /*worker*/) {
            std::string& text = texts[side][c];
            text.clear();
            const std::size_t begin = round + c * chunk;
            stake.ForEachHousehold(begin, end(begin),
                                   [&](const Household& household) { writeHousehold(stake, household, text); });
          },
          [&] {
            if (round == 0) return;
            try {
              writeRound(round - roundItems, texts[side ^ 1]);
            } catch (...) {
              writeFailure = std::current_exception();
            }
          });
      if (writeFailure) std::rethrow_exception(writeFailure);
    }
    // The last round, formatted in the loop's last pass.
    const std::size_t last = (households - 1) / roundItems * roundItems;
    writeRound(last, texts[side ^ 1]);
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
