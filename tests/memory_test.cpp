#include "platform/memory.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include <gtest/gtest.h>

namespace rollcard {
namespace {

// Blocks on both sides of the size from which blocks are mapped on their own: each is aligned, wholly writable,
// and given back.
TEST(BigBlockMemoryTest, ServesBlocksOfEverySize) {
  std::pmr::memory_resource& memory = BigBlockMemory();
  for (std::size_t size : {std::size_t{1}, std::size_t{4096}, (std::size_t{2} << 20) - 1, std::size_t{2} << 20,
                           (std::size_t{3} << 20) + 5, std::size_t{40} << 20}) {
    void* block = memory.allocate(size, 64);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 64, 0u) << size;
    std::memset(block, 0xA5, size);
    EXPECT_EQ(static_cast<unsigned char*>(block)[size - 1], 0xA5) << size;
    memory.deallocate(block, size, 64);
  }
}

// A block the system cannot give is std::bad_alloc, which the run reports as out of memory.
TEST(BigBlockMemoryTest, ABlockTooBigToHaveIsBadAlloc) {
  EXPECT_THROW(static_cast<void>(BigBlockMemory().allocate(std::size_t{1} << 46, 64)), std::bad_alloc);
}

// A list that grows through the sizes keeps its items, as it does on the ordinary heap.
TEST(BigBlockMemoryTest, ListsGrowThroughItWithTheirItems) {
  std::pmr::vector<std::uint64_t> items(&BigBlockMemory());
  for (std::uint64_t i = 0; i < 1'000'000; ++i) items.push_back(i * 7);
  for (std::uint64_t i = 0; i < items.size(); i += 9973) ASSERT_EQ(items[i], i * 7);
  EXPECT_EQ(items.back(), 999'999u * 7);
}

}  // namespace
}  // namespace rollcard
