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
  std::size_t sliceBytes = std::size_t{1} << 18;        // a task's share of a file
  std::uint64_t parallelFrom = std::uint64_t{4} << 20;  // smaller files are read on one thread
  std::size_t tasksPerThread = 4;                       // tasks a round of work is cut into, for each thread
  std::size_t chunkItems = 128;                         // a task's share of a report's households
  std::size_t formatFrom = 8192;                        // shorter lists of households are formatted on one thread

  // How many threads read a file of about `bytes` bytes (0 when unknown): 1 below parallelFrom.
  std::size_t ThreadsFor(std::uint64_t bytes) const { return bytes >= parallelFrom && bytes > 0 ? threads : 1; }
  // How many threads format `items` households: 1 below formatFrom.
  std::size_t ThreadsForItems(std::size_t items) const { return items >= formatFrom && items > 0 ? threads : 1; }
};

// The run's parallelism: UsableCores() threads, one under a limit on the address space. For tests, ROLLCARD_THREADS
// sets the thread count and ROLLCARD_SLICE_BYTES a slice size, with chunks of a sixty-fourth as many households (and
// one more), and threads then for any size of file or list, so that small inputs meet slice and chunk boundaries; they
// are read once, at the first call.
const Parallelism& RunParallelism();

// Puts `parallelism` in the place of the run's: for tests in process, and for a run whose reports are written
// side by side, each on its share of the cores. Not while another thread reads it.
void SetRunParallelism(const Parallelism& parallelism);

// A task of RunInParallel: its index, and the worker (below the thread count) that runs it, for storage of the
// worker's own.
using Task = std::function<void(std::size_t task, std::size_t worker)>;

// Runs tasks 0 to `tasks` - 1 on up to `threads` workers, one of them the caller's thread, each worker taking the
// next task that none has taken; returns when all have run. The caller's thread first runs `meanwhile`, which
// must throw nothing, and then takes tasks with the others. The first exception that a task threw is thrown
// again at the end. When memory ran out on the threads, every task runs again, one after another on the
// caller's thread once the others' stacks are gone: a task must give the same result when run twice. `meanwhile`
// runs once whatever happens.
void RunInParallel(std::size_t tasks, std::size_t threads, const Task& task,
                   const std::function<void()>& meanwhile = {});

}  // namespace rollcard
