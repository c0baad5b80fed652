// Hints to the processor, and how many of its cores the run may use. The hints change no result, only how soon
// memory is at hand.
#pragma once

#include <cstddef>

namespace rollcard {

// Starts fetching the cache line that holds `address`, for reading, if the compiler knows how.
inline void PrefetchForRead(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(address);
#else
  (void)address;
#endif
}

// The cores that the process may run on, as its affinity mask says (`taskset -c 0` gives 1); at least 1.
std::size_t UsableCores();

}  // namespace rollcard
