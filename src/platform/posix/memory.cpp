#include "platform/memory.h"

#include <sys/mman.h>
#include <sys/resource.h>

#include <cstddef>
#include <new>

#include "platform/out_of_memory.h"

namespace rollcard {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t MappedSize(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

class HugePageMemory : public std::pmr::memory_resource {
  void* do_allocate(std::size_t bytes, std::size_t alignment) override {
    if (bytes < kHugePage) return std::pmr::new_delete_resource()->allocate(bytes, alignment);
    // Whole huge pages; a mapping's start is page-aligned, which covers any alignment a list asks for.
    void* block = ::mmap(nullptr, MappedSize(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) ThrowOutOfMemory();
#ifdef MADV_HUGEPAGE
    // A hint: where huge pages are off, the block is ordinary memory.
    ::madvise(block, MappedSize(bytes), MADV_HUGEPAGE);
#endif
    return block;
  }

  void do_deallocate(void* block, std::size_t bytes, std::size_t alignment) override {
    if (bytes < kHugePage) {
      std::pmr::new_delete_resource()->deallocate(block, bytes, alignment);
      return;
    }
    ::munmap(block, MappedSize(bytes));
  }

  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
};

}  // namespace

bool AddressSpaceLimited() {
  rlimit limit{};
  return ::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
}

std::pmr::memory_resource& BigBlockMemory() {
  static HugePageMemory memory;
  return memory;
}

}  // namespace rollcard
