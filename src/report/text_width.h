// How wide a line of text prints in the pages' sans-serif (Liberation Sans, or Arial, which has the same advance
// widths), reckoned in the program so that a page needs no script to make its text fit: each ASCII character by
// its advance width, every other character as a full em, which no letter of those fonts exceeds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rollcard {

// The width of converted text (valid UTF-8), in thousandths of an em.
std::uint64_t TextWidth(std::string_view text);

// How many bytes of `text` (valid UTF-8) fit in `room` thousandths of an em: a whole number of characters.
std::size_t FittingPrefix(std::string_view text, std::uint64_t room);

}  // namespace rollcard
