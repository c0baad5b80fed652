// The processor: hints that change no result, only how soon memory is at hand, and how many cores a run may use.
#pragma once

#include <cstddef>

namespace rollcard {

// The cores this process may run on, as its affinity mask gives them (so that `taskset` and a job object are
// heeded, which std::thread::hardware_concurrency is not); at least 1.
std::size_t UsableCores();

// Starts fetching the cache line that holds `address`, for reading, if the compiler knows how.
inline void PrefetchForRead(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(address);
#else
  (void)address;
#endif
}

}  // namespace rollcard
