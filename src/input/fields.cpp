#include "input/fields.h"

#include <bit>
#include <cstring>

namespace rollcard {

std::string_view TrimRight(std::string_view text) {
  std::size_t end = text.size();
  // Wide fields are mostly trailing blanks: step over them eight at a time.
  constexpr std::uint64_t kBlanks = 0x2020202020202020u;
  for (std::uint64_t word; end >= 8; end -= 8) {
    std::memcpy(&word, text.data() + end - 8, 8);
    if (word != kBlanks) {
      // The blanks that end the word are its top bytes in memory order: those that match kBlanks.
      if constexpr (std::endian::native == std::endian::little) end -= std::countl_zero(word ^ kBlanks) / 8;
      break;
    }
  }
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\r' || text[end - 1] == '\n')) --end;
  return text.substr(0, end);
}

std::int32_t ParseInt(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p != end && IsSpace(static_cast<unsigned char>(*p))) ++p;
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  // Unsigned arithmetic: the wrap-around is the defined result, not an overflow.
  std::uint32_t value = 0;
  for (; p != end; ++p) {
    const std::uint32_t digit = static_cast<unsigned char>(*p) - std::uint32_t{'0'};  // other bytes wrap past 9
    if (digit > 9) break;
    value = value * 10u + digit;
  }
  if (negative) value = 0u - value;
  return static_cast<std::int32_t>(value);
}

std::string_view FieldText(std::string_view line, std::size_t offset, std::size_t width) {
  if (offset >= line.size()) return {};
  // Trimming first is the same as cutting at a NUL first, as trailing blanks hold no NUL; it leaves less to scan.
  std::string_view text = TrimRight(line.substr(offset, width));
  // Eight bytes at a time, as fields rarely hold a NUL: a word holds one when a byte of it borrows in the
  // subtraction below while its own top bit is clear.
  std::size_t i = 0;
  constexpr std::uint64_t kOnes = 0x0101010101010101u, kTops = 0x8080808080808080u;
  for (std::uint64_t word; i + 8 <= text.size(); i += 8) {
    std::memcpy(&word, text.data() + i, 8);
    if (((word - kOnes) & ~word & kTops) != 0) break;
  }
  for (; i < text.size(); ++i) {
    if (text[i] == '\0') return TrimRight(text.substr(0, i));
  }
  return text;
}

std::int32_t FieldInt(std::string_view line, std::size_t offset, std::size_t width) {
  if (offset >= line.size()) return 0;
  // The digits end at the first other byte, a NUL or a trailing blank among them, so the raw columns give the
  // value of their text without trimming or cutting them first.
  return ParseInt(line.substr(offset, width));
}

char FieldChar(std::string_view line, std::size_t offset) {
  if (offset >= line.size()) return '\0';
  const char c = line[offset];
  // What trimming and the cut at a NUL leave of a one-column field.
  return (c == ' ' || c == '\r' || c == '\n') ? '\0' : c;
}

}  // namespace rollcard
