// Memory for a run's big lists. Blocks of 2 MiB and more are mapped on their own and, where the system offers
// it, backed by huge pages: a million members then cost about 3,300 page faults in place of 70,000, and the
// processor's address cache misses far less as the writers jump from household to household. Smaller blocks,
// and every block where the system has no such pages, come from the ordinary heap. main makes it the default
// memory resource, so the model's std::pmr containers use it; the tests keep the standard one.
#pragma once

#include <memory_resource>

namespace rollcard {

std::pmr::memory_resource& BigBlockMemory();

// Whether the process's address space has a limit (`ulimit -v`). Every thread reserves room for its stack and
// its heap there, which a run on one thread would have for its lists.
bool AddressSpaceLimited();

}  // namespace rollcard
