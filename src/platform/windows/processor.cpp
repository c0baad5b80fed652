#include "platform/processor.h"

#include <windows.h>

#include <bit>

namespace rollcard {

std::size_t UsableCores() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) return 1;
  const int count = std::popcount(static_cast<unsigned long long>(process));
  return count > 0 ? static_cast<std::size_t>(count) : 1;
}

}  // namespace rollcard
