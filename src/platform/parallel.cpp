#include "platform/parallel.h"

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
  parallelism.threads = UsableCores();
  if (std::optional<std::size_t> threads = NumberFromEnvironment("ROLLCARD_THREADS")) parallelism.threads = *threads;
  if (std::optional<std::size_t> slice = NumberFromEnvironment("ROLLCARD_SLICE_BYTES")) {
    parallelism.sliceBytes = *slice;
    parallelism.parallelFrom = 0;
    parallelism.chunkItems = 1 + *slice / 64;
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

void RunOnThreads(std::size_t count, const std::function<void(std::size_t task)>& task) {
  std::exception_ptr failure;
  std::mutex failureLock;
  auto run = [&](std::size_t index) {
    try {
      task(index);
    } catch (...) {
      const std::lock_guard<std::mutex> hold(failureLock);
      if (!failure) failure = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  std::vector<std::size_t> here;  // tasks that got no thread of their own: the system had none to give
  threads.reserve(count > 0 ? count - 1 : 0);
  for (std::size_t index = 1; index < count; ++index) {
    try {
      threads.emplace_back(run, index);
    } catch (const std::system_error&) {
      here.push_back(index);
    }
  }
  if (count > 0) run(0);
  for (std::size_t index : here) run(index);
  for (std::thread& thread : threads) thread.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace

void RunInParallel(std::size_t count, const std::function<void(std::size_t task)>& task) {
  try {
    RunOnThreads(count, task);
  } catch (const std::bad_alloc&) {
    // The threads' stacks took the memory that a run on one thread would have had.
    for (std::size_t index = 0; index < count; ++index) task(index);
  }
}

}  // namespace rollcard
