#include "platform/parallel.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/memory.h"
#include "platform/processor.h"

namespace rollcard {

namespace {

// A positive number from the environment, none when the variable is unset or holds anything else.
std::optional<std::size_t> NumberFromEnvironment(const char* name) {
  const char* text = std::getenv(name);  // NOLINT(concurrency-mt-unsafe): read once, before any thread starts
  if (text == nullptr) return std::nullopt;
  std::size_t value = 0;
  const char* end = text + std::strlen(text);
  auto [stop, error] = std::from_chars(text, end, value);
  if (error != std::errc() || stop != end || value == 0) return std::nullopt;
  return value;
}

Parallelism FromEnvironment() {
  Parallelism parallelism;
  // Under a limit on the address space, threads would take the room that the run's lists need.
  parallelism.threads = AddressSpaceLimited() ? 1 : UsableCores();
  if (std::optional<std::size_t> threads = NumberFromEnvironment("ROLLCARD_THREADS")) parallelism.threads = *threads;
  if (std::optional<std::size_t> slice = NumberFromEnvironment("ROLLCARD_SLICE_BYTES")) {
    parallelism.sliceBytes = *slice;
    parallelism.parallelFrom = 0;
    parallelism.chunkItems = 1 + *slice / 64;
    parallelism.formatFrom = 0;
  }
  return parallelism;
}

Parallelism& Current() {
  static Parallelism parallelism = FromEnvironment();
  return parallelism;
}

}  // namespace

const Parallelism& RunParallelism() { return Current(); }

void SetRunParallelism(const Parallelism& parallelism) { Current() = parallelism; }

namespace {

void RunOnThreads(std::size_t tasks, std::size_t threads, const Task& task, const std::function<void()>& meanwhile,
                  bool& meanwhileRan) {
  std::exception_ptr failure;
  std::mutex failureLock;
  // Each worker takes the next task nobody has taken yet, so that one held up by the system holds up only the
  // tasks it took.
  std::atomic<std::size_t> next{0};
  auto work = [&](std::size_t worker) {
    try {
      for (std::size_t index; (index = next.fetch_add(1)) < tasks;) task(index, worker);
    } catch (...) {
      const std::lock_guard<std::mutex> hold(failureLock);
      if (!failure) failure = std::current_exception();
      next = tasks;
    }
  };
  std::vector<std::thread> workers;
  workers.reserve(threads - 1);
  for (std::size_t worker = 1; worker < threads; ++worker) {
    try {
      workers.emplace_back(work, worker);
    } catch (const std::system_error&) {
      break;  // the system has no more threads to give: the workers there are do all of the tasks
    }
  }
  if (meanwhile) {
    meanwhileRan = true;
    meanwhile();
  }
  work(0);
  for (std::thread& worker : workers) worker.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace

void RunInParallel(std::size_t tasks, std::size_t threads, const Task& task, const std::function<void()>& meanwhile) {
  // A worker more than there are tasks when the caller's thread has something else to do first.
  threads = std::max<std::size_t>(1, std::min(threads, tasks + (meanwhile ? 1 : 0)));
  bool meanwhileRan = false;
  try {
    RunOnThreads(tasks, threads, task, meanwhile, meanwhileRan);
  } catch (const std::bad_alloc&) {
    // The threads' stacks took the memory that a run on one thread would have had. `meanwhile` runs once: it
    // may be what the caller's thread does with the round before.
    if (meanwhile && !meanwhileRan) meanwhile();
    for (std::size_t index = 0; index < tasks; ++index) task(index, 0);
  }
}

}  // namespace rollcard
