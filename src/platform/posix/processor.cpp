#include "platform/processor.h"

#include <sched.h>

#include <thread>

namespace rollcard {

std::size_t UsableCores() {
#ifdef __linux__
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    return count > 0 ? static_cast<std::size_t>(count) : 1;
  }
#endif
  // A system without affinity masks, or a mask wider than the set: the cores there are.
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? cores : 1;
}

}  // namespace rollcard
