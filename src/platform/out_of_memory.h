// Saying that memory ran out needs a little memory itself: a thrown std::bad_alloc takes its exception object
// from the heap, and when the heap is out, from an emergency pool that the C++ runtime gets as the program loads
// and that a tight limit on memory may have kept it from getting; without either the runtime aborts. So a
// little memory is held back from the start, and let go right before each std::bad_alloc is thrown, so that the
// run always ends with "Out of memory." and its own status.
#pragma once

namespace rollcard {

// Holds the memory back, and makes a failed operator new let it go and throw std::bad_alloc. False when not
// even that little memory is there. Call once, first thing in main; tests do not.
bool HoldBackMemoryForOutOfMemory();

// For a catch of std::bad_alloc that lets the run go on: holds back anew what the throw let go, when main held
// memory back. Best effort.
void RecoverFromOutOfMemory();

// Lets the held-back memory go and throws std::bad_alloc: for memory that is asked of the system directly.
[[noreturn]] void ThrowOutOfMemory();

}  // namespace rollcard
