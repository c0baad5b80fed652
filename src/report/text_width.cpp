#include "report/text_width.h"

namespace rollcard {

namespace {

// The advance widths of Liberation Sans (and of Arial) for " " to "~", in thousandths of an em.
constexpr std::uint16_t kAsciiWidths[95] = {
    278,  278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,  //  !"#$%&'()*+,-./
    556,  556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,  // 0-9 :;<=>?
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778,  // @A-O
    667,  778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,  // P-Z [\]^_
    333,  556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,  // `a-o
    556,  556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584,       // p-z {|}~
};
constexpr std::uint64_t kFullEm = 1000;

// The byte length of the character that starts with `lead`, and its width.
std::size_t Character(unsigned char lead, std::uint64_t& width) {
  if (lead < 0x80) {
    // A TAB, the only control byte that conversion keeps, prints as a blank.
    width = lead >= 0x20 && lead < 0x7F ? kAsciiWidths[lead - 0x20] : kAsciiWidths[0];
    return 1;
  }
  width = kFullEm;
  return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
}

}  // namespace

std::uint64_t TextWidth(std::string_view text) {
  std::uint64_t total = 0;
  for (std::size_t i = 0; i < text.size();) {
    std::uint64_t width = 0;
    i += Character(static_cast<unsigned char>(text[i]), width);
    total += width;
  }
  return total;
}

std::size_t FittingPrefix(std::string_view text, std::uint64_t room) {
  std::uint64_t total = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    std::uint64_t width = 0;
    const std::size_t length = Character(static_cast<unsigned char>(text[i]), width);
    if (total + width > room) break;
    total += width;
    i += length;
  }
  return i < text.size() ? i : text.size();
}

}  // namespace rollcard
