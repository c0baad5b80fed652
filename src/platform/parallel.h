// Work spread over the cores: how many threads a run gives one file, how big a share of it each takes at a time,
// and the one way tasks run on them. A run stays on one thread for a file below parallelFrom bytes, where
// starting threads costs more than they save.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace rollcard {

struct Parallelism {
  std::size_t threads = 1;                              // at most this many at once, at least 1
  std::size_t sliceBytes = std::size_t{1} << 20;        // each thread's share of a file at a time
  std::uint64_t parallelFrom = std::uint64_t{4} << 20;  // smaller files are read on one thread
  std::size_t chunkItems = 1024;                        // each thread's share of a report's households at a time

  // How many threads read a file of about `bytes` bytes (0 when unknown): 1 below parallelFrom.
  std::size_t ThreadsFor(std::uint64_t bytes) const { return bytes >= parallelFrom && bytes > 0 ? threads : 1; }
  // How many threads format `items` households: 1 for fewer than two chunks' worth.
  std::size_t ThreadsForItems(std::size_t items) const { return items >= 2 * chunkItems ? threads : 1; }
};

// The run's parallelism: UsableCores() threads. For tests, ROLLCARD_THREADS sets the thread count and
// ROLLCARD_SLICE_BYTES a slice size, with chunks of a sixty-fourth as many households (and one more), and
// threads then for any size, so that small inputs meet slice and chunk boundaries; they are read once, at the
// first call.
const Parallelism& RunParallelism();

// Puts `parallelism` in the place of the run's, for tests in process.
void SetRunParallelism(const Parallelism& parallelism);

// Runs task(0) to task(count - 1), each on a thread of its own (task 0 on the caller's), and returns when all
// have; the first exception that a task threw is thrown again then. When memory ran out on the threads, every
// task runs again, one after another on the caller's thread once the others' stacks are gone: a task must give
// the same result when run twice.
void RunInParallel(std::size_t count, const std::function<void(std::size_t task)>& task);

}  // namespace rollcard
