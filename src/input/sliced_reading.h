// A file read on several threads: a stretch at a time is cut into slices (TextReader::ReadSlices), each slice's
// lines are decoded by a thread of its own into a list of records, and then the calling thread places the
// records one by one in file order. So everything that depends on order (lookups, what a later line replaces,
// what the console says) happens as it would on one thread; only the decoding is spread.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "platform/parallel.h"
#include "platform/text_reader.h"

namespace rollcard {

// `first(slice)` hears once, with the first slice, before any decoding; `decode(slice, worker, records)`
// appends the slice's records, `worker` (below `threads`) telling its thread's own storage; `place(record)`
// takes each record in file order. A stretch holds `slicesPerThread` slices for each thread, so that a thread
// that the system holds up holds up only a few. Throws what reading or a callback throws, after placing every record of
// the slices before a read error.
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
  std::vector<TextSlice> slices, following;
  std::vector<std::vector<Record>> decoded(count);
  std::vector<char> ended(count);  // whether the slice held a Ctrl-Z: one flag to a slice, as threads set them
  bool more = read(slices);
  bool heard = false;
  while (!slices.empty() || more) {
    if (slices.empty()) {
      more = read(slices);
      continue;
    }
    std::fill(ended.begin(), ended.end(), 0);
    if (!heard) {
      ended[0] = EndAtCtrlZ(slices[0]) ? 1 : 0;
      first(slices[0]);
      heard = true;
    }
    // While the threads decode this stretch, the calling thread reads the next; a read error is thrown once this
    // stretch is placed.
    std::exception_ptr readFailure;
    bool followingMore = false;
    following.clear();
    const auto readFollowing = [&] {
      if (!more) return;
      try {
        followingMore = read(following);
      } catch (...) {
        readFailure = std::current_exception();
      }
    };
    // Nothing of a stretch is placed before all of it is decoded, so that it can be decoded again.
    RunInParallel(
        slices.size(), threads,
        [&](std::size_t slice, std::size_t worker) {
          decoded[slice].clear();
          if (EndAtCtrlZ(slices[slice])) ended[slice] = 1;
          decode(slices[slice], worker, decoded[slice]);
        },
        readFollowing);
    for (std::size_t slice = 0; slice < slices.size(); ++slice) {
      for (Record& record : decoded[slice]) place(record);
      if (ended[slice]) return;
    }
    if (readFailure) std::rethrow_exception(readFailure);
    std::swap(slices, following);
    more = more && followingMore;
  }
}

}  // namespace rollcard
