#include "platform/out_of_memory.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace rollcard {

namespace {

// Far more than an exception object and the unwinding need; address space only, as nothing writes to it.
constexpr std::size_t kHeldBack = std::size_t{64} << 10;
// Atomic, as writers on several threads may run out at once: one of them lets it go.
std::atomic<void*> heldBack{nullptr};
std::atomic<bool> holding{false};  // whether main asked for it

// A new_handler: operator new calls it when the heap has no more, and throws what it throws.
void LetGoAndThrow() { ThrowOutOfMemory(); }

}  // namespace

bool HoldBackMemoryForOutOfMemory() {
  holding = true;
  std::set_new_handler(LetGoAndThrow);
  RecoverFromOutOfMemory();
  return heldBack != nullptr;
}

void RecoverFromOutOfMemory() {
  // From the heap itself, as that is where the exception object is taken from.
  if (!holding || heldBack.load() != nullptr) return;
  void* block = std::malloc(kHeldBack);
  void* none = nullptr;
  if (!heldBack.compare_exchange_strong(none, block)) std::free(block);
}

void ThrowOutOfMemory() {
  std::free(heldBack.exchange(nullptr));
  throw std::bad_alloc();
}

}  // namespace rollcard
