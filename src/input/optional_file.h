// The common run of the two optional fixed-width files: open, announce, one spinner step and one count per
// line, then "done." and the count. A missing file or a failed open or read is told and the run goes on. A big
// file's lines are decoded on several threads (sliced_reading.h) and placed in file order, so the console and
// the Stake are the same as on one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/sliced_reading.h"
#include "model/stake.h"
#include "platform/console.h"
#include "platform/file_error.h"
#include "platform/files.h"
#include "platform/parallel.h"
#include "platform/text_reader.h"

namespace rollcard {

struct OptionalFile {
  std::string path;
  std::size_t lineMax;           // longest line piece read, LF included
  std::size_t recordWidth;       // the columns that a record reaches, for the guess of how many lines it has
  std::string_view whenMissing;  // printed instead of the error line when the file does not exist
  std::string_view countLabel;   // "callings", as in "  8 callings"
};

// Opens the file and announces it ("Processing callings from [ORGOUT.DAT]..."); none, after saying why, when it
// cannot be opened.
std::optional<TextReader> OpenOptionalFile(const OptionalFile& file, Files& files, Console& console);

// "done." and the count of lines read ("  8 callings").
void EndOptionalFile(const OptionalFile& file, Console& console, std::int64_t count);

// Reads each line of the file, its LF removed: `decode(line, store)` makes its record, keeping texts in `store`
// (on any thread: it may look up the builder, which nothing changes meanwhile, but not change it), and
// `place(record)` takes the records in file order, after each line's spinner step (and may print between them).
// Output on `console`: the announcement, a spinner step a line, then "done." and the count; on a read error, the
// error line with the path and the error number ("Error reading file ORGOUT.DAT (5).") in place of the last two.
// `expectLines` hears first, with the number of lines the file seems to hold (TextReader::ExpectedLines), if it
// has any. Returns whether the file was read to its end.
template <class Record, class ExpectLines, class Decode, class Place>
bool ReadOptionalFile(const OptionalFile& file, Files& files, Console& console, StakeBuilder& builder,
                      ExpectLines&& expectLines, Decode&& decode, Place&& place) {
  std::optional<TextReader> reader = OpenOptionalFile(file, files, console);
  if (!reader) return false;
  std::int64_t count = 0;
  const auto placeLine = [&](Record& record) {
    console.ShowProgress();
    ++count;
    place(record);
  };
  std::string_view line;
  bool complete = false;
  const Parallelism& parallelism = RunParallelism();
  const std::size_t threads = parallelism.ThreadsFor(reader->SizeHint());
  try {
    if (threads == 1) {
      while (reader->ReadLine(line, complete, file.lineMax)) {
        if (count == 0) expectLines(reader->ExpectedLines(line, complete, file.recordWidth));
        Record record = decode(line, builder.store());
        placeLine(record);
      }
    } else {
      builder.IndexMembers();
      // Each thread keeps its lines' text in a store of its own, which the Stake's takes over, read error or not:
      // what was placed before the error stays.
      std::vector<TextStore> stores(threads);
      const auto adopt = [&] {
        for (TextStore& store : stores) builder.store().Adopt(std::move(store));
      };
      try {
        ReadInSlices<Record>(
            *reader, threads, parallelism, file.lineMax,
            [&](const TextSlice& slice) {
              TextReader first(slice);
              if (first.ReadLine(line, complete, file.lineMax)) {
                expectLines(reader->ExpectedLines(line, complete, file.recordWidth));
              }
            },
            [&](const TextSlice& slice, std::size_t worker, std::vector<Record>& records) {
              TextReader lines(slice);
              std::string_view piece;
              bool ended = false;
              while (lines.ReadLine(piece, ended, file.lineMax)) records.push_back(decode(piece, stores[worker]));
            },
            placeLine);
      } catch (...) {
        adopt();
        throw;
      }
      adopt();
    }
  } catch (const FileError& error) {
    console.Write(error.Message());
    return false;
  }
  EndOptionalFile(file, console, count);
  return true;
}

}  // namespace rollcard
