#include "platform/memory.h"

namespace rollcard {

// Large pages on Windows need a privilege that clerks' accounts do not hold: the heap serves every block.
std::pmr::memory_resource& BigBlockMemory() { return *std::pmr::new_delete_resource(); }

// A job object's limit on memory is not one on the address space.
bool AddressSpaceLimited() { return false; }

}  // namespace rollcard
