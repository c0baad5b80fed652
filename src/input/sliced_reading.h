// A file read on several threads: a stretch at a time is cut into slices (TextReader::ReadSlices), each slice's
// lines are decoded by a thread of its own into a list of records, and then the calling thread places the
// records one by one in file order. So everything that depends on order (lookups, what a later line replaces,
// what the console says) happens as it would on one thread; only the decoding is spread.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

#include "platform/parallel.h"
#include "platform/text_reader.h"

namespace rollcard {

// `first(slice)` hears once, with the first slice, before any decoding; `decode(slice, worker, records)`
// appends the slice's records, `worker` (below `threads`) telling its thread's own storage, and keeps whatever
// they hold (the slice's bytes are gone when they are placed); `place(record)` takes each record in file order,
// while the threads decode the next stretch, so that it may change nothing that `decode` looks at. A stretch holds
// `slicesPerThread` slices for each thread, so that a thread that the system holds up holds up only a few. Throws what
// reading or a callback throws, after placing every record of the slices before a read error.
template <class Record, class First, class Decode, class Place>
void ReadInSlices(TextReader& reader, std::size_t threads, const Parallelism& parallelism, std::size_t maxChars,
                  First&& first, Decode&& decode, Place&& place) {
  const std::size_t count = threads * parallelism.tasksPerThread;
  // Stretches of at most a sixteenth of the file, so that its buffers stay small beside what the file makes.
  std::uint64_t sliceBytes = parallelism.sliceBytes;
  if (const std::uint64_t size = reader.SizeHint(); size > 0) {
    sliceBytes = std::min(sliceBytes, std::max<std::uint64_t>(std::uint64_t{1} << 12, size / 16 / count));
  }
  const auto read = [&](std::vector<TextSlice>& slices) {
    return reader.ReadSlices(count, static_cast<std::size_t>(sliceBytes), maxChars, slices);
  };
  // A stretch: its slices, each slice's records and whether it held a Ctrl-Z (a char to a slice, as threads set
  // them).
  struct Stretch {
    std::vector<TextSlice> slices;
    std::vector<std::vector<Record>> records;
    std::vector<char> ended;
  };
  Stretch decoding, placing;
  for (Stretch* stretch : {&decoding, &placing}) {
    stretch->records.resize(count);
    stretch->ended.resize(count);
  }
  bool more = read(decoding.slices);
  while (decoding.slices.empty() && more) more = read(decoding.slices);
  if (decoding.slices.empty()) return;
  decoding.ended[0] = EndAtCtrlZ(decoding.slices[0]) ? 1 : 0;
  first(decoding.slices[0]);
  // Each round the threads decode one stretch while the calling thread places the one before, and one of them
  // reads the one after (the first task, so that it starts at once): reading and placing are the serial parts, and
  // side by side neither waits for the other. A read error is thrown once the stretches before it are placed.
  std::vector<TextSlice> following;
  std::exception_ptr readFailure;
  bool toPlace = false;
  while (toPlace || !decoding.slices.empty() || (more && !readFailure)) {
    // A Ctrl-Z in the stretch to place ends the file there: its decoding told, so nothing after it is read.
    const bool stop = toPlace && std::any_of(placing.ended.begin(), placing.ended.begin() + placing.slices.size(),
                                             [](char ended) { return ended != 0; });
    const bool toRead = !stop && !readFailure && more;
    bool followingMore = false;
    bool readRan = false;  // a task may run twice (RunInParallel): the read must not
    std::exception_ptr placeFailure;
    following.clear();
    const auto placeStretch = [&] {
      try {
        bool ended = false;
        for (std::size_t slice = 0; toPlace && slice < placing.slices.size() && !ended; ++slice) {
          for (Record& record : placing.records[slice]) place(record);
          ended = placing.ended[slice] != 0;
        }
      } catch (...) {
        placeFailure = std::current_exception();
      }
    };
    // The records do not hold the slices' bytes, which the read after next overwrites, and a slice can be
    // decoded again.
    RunInParallel(
        decoding.slices.size() + 1, threads,
        [&](std::size_t task, std::size_t worker) {
          if (task == 0) {
            if (!toRead || std::exchange(readRan, true)) return;
            try {
              followingMore = read(following);
            } catch (...) {
              readFailure = std::current_exception();
            }
            return;
          }
          const std::size_t slice = task - 1;
          decoding.records[slice].clear();
          if (EndAtCtrlZ(decoding.slices[slice])) decoding.ended[slice] = 1;
          decode(decoding.slices[slice], worker, decoding.records[slice]);
        },
        placeStretch);
    if (placeFailure) std::rethrow_exception(placeFailure);
    if (stop) return;
    std::swap(decoding, placing);
    toPlace = !placing.slices.empty();
    decoding.slices.swap(following);
    std::fill(decoding.ended.begin(), decoding.ended.end(), 0);
    more = more && followingMore && !readFailure;
  }
  if (readFailure) std::rethrow_exception(readFailure);
}

}  // namespace rollcard
