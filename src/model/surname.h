// The one surname comparison of the program: bytes compared after folding a to z to capitals, nothing else.
// No locale: bytes from 0x80 up compare by their own unsigned value. Sorting and the reports both use it.
#pragma once

#include <cstdint>
#include <string_view>

namespace rollcard {

// Negative, zero or positive as `a` sorts before, with or after `b`; a prefix sorts first.
int CompareSurnames(std::string_view a, std::string_view b);

// The first eight bytes of the folded surname, big-endian, zero-filled: a smaller prefix means a smaller
// surname, and equal prefixes leave the order to CompareSurnames.
std::uint64_t SurnamePrefix(std::string_view surname);

}  // namespace rollcard
