#include "report/text_conversion.h"

#include <algorithm>
#include <optional>

#include "model/utf8.h"

namespace rollcard {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Windows-1252 from 0x80 to 0x9F; 0 marks the five bytes it leaves unassigned. From 0xA0 on it is Latin-1.
constexpr char16_t kWindows1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                       0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The length of the UTF-8 sequence that starts `text`, or 0 when it is not one: overlong forms, surrogates and
// code points past U+10FFFF are not. With `incomplete`, a sequence that the end of `text` cuts short counts as
// long as its bytes so far are right (so that the rest could still make a character): its length is the rest.
std::size_t SequenceLength(std::string_view text, bool incomplete = false) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length;
  char32_t code;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07;
  } else {
    return 0;
  }
  const std::size_t present = std::min(length, text.size());
  if (present < length && !incomplete) return 0;
  for (std::size_t i = 1; i < present; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  // A cut sequence is judged by the smallest and the largest code point that its missing bytes could make.
  const std::size_t missing = length - present;
  const char32_t low = code << (6 * missing), high = low | ((char32_t{1} << (6 * missing)) - 1);
  const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (high < smallest[length] || low > 0x10FFFF || (low >= 0xD800 && high <= 0xDFFF)) return 0;
  return present;
}

// Which of the text's code points the UTF-8 reports leave out, as their UTF-8 bytes: the C1 controls
// (U+0080 to U+009F, among them U+0085, the next-line control), the line and paragraph separators U+2028 and
// U+2029, and U+FEFF, the byte order mark. Some parsers take them for line breaks or the start of a file, and
// none of them is a character a person typed into a name or an address. So are the bidirectional embeddings,
// overrides and isolates (U+202A to U+202E, U+2066 to U+2069): one left open in a field reorders the fields
// that follow it. The marks (U+200E, U+200F, U+061C) stay: they act on their own field alone.
bool IsDroppedSequence(std::string_view sequence) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(sequence[i]); };
  if (sequence.size() == 2) return byte(0) == 0xC2 && byte(1) < 0xA0;
  if (sequence.size() == 3 && byte(0) == 0xE2) {
    return (byte(1) == 0x80 && byte(2) >= 0xA8 && byte(2) <= 0xAE) ||  // U+2028 to U+202E
           (byte(1) == 0x81 && byte(2) >= 0xA6 && byte(2) <= 0xA9);    // U+2066 to U+2069
  }
  if (sequence.size() == 3) return byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF;
  return false;
}

// How much of `value` is UTF-8: all of it, or all but an incomplete sequence at its very end, which a field's
// width cut off; none when anything else in it is not UTF-8. A value cut that way counts only when it holds a
// whole character of two or more bytes besides: a Windows-1252 value that merely ends in a letter such as é
// (0xE9, a UTF-8 lead byte) is far more common than a UTF-8 one cut at its only such character.
std::optional<std::size_t> Utf8Length(std::string_view value) {
  bool multibyte = false;
  for (std::size_t i = 0; i < value.size();) {
    const std::size_t length = SequenceLength(value.substr(i));
    if (length == 0) {
      const bool cutAtEnd = SequenceLength(value.substr(i), true) == value.size() - i;
      if (cutAtEnd && multibyte) return i;
      return std::nullopt;
    }
    multibyte = multibyte || length > 1;
    i += length;
  }
  return value.size();
}

bool IsAscii(std::string_view value) {
  return std::all_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

void AppendAscii(std::string& out, char c, const AsciiEscapes& escapes) {
  if (escapes.plain(c)) {
    out.push_back(c);
  } else {
    out.append(escapes.replacement(c));
  }
}

// A value with bytes from 0x80 up: kept when it is UTF-8 (less the code points that are dropped, and less a
// sequence cut short at its end), else each such byte read as Windows-1252.
void Convert(std::string& out, std::string_view value, const AsciiEscapes& escapes) {
  if (const std::optional<std::size_t> length = Utf8Length(value)) {
    for (std::size_t i = 0; i < *length;) {
      const std::size_t sequence = SequenceLength(value.substr(i));
      if (sequence == 1) {
        AppendAscii(out, value[i], escapes);
      } else if (!IsDroppedSequence(value.substr(i, sequence))) {
        out.append(value.substr(i, sequence));
      }
      i += sequence;
    }
    return;
  }
  for (char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      AppendAscii(out, c, escapes);
    } else if (byte < 0xA0) {
      const char16_t code = kWindows1252[byte - 0x80];
      AppendUtf8(out, code ? code : kReplacement);
    } else {
      AppendUtf8(out, byte);
    }
  }
}

}  // namespace

void AppendConverted(std::string& out, std::string_view value, const AsciiEscapes& escapes) {
  // Most values are plain bytes through and through, and go out in one piece. ASCII needs no conversion: its
  // runs of plain bytes go out whole, with the escaped bytes between them. Any other value is converted.
  const auto isPlain = [&escapes](char c) { return escapes.plain(c); };
  auto stop = std::find_if_not(value.begin(), value.end(), isPlain);
  if (stop == value.end()) {
    out.append(value);
    return;
  }
  // What comes before the first byte that is not plain is ASCII, so only the rest can make the value otherwise.
  if (!IsAscii(value.substr(static_cast<std::size_t>(stop - value.begin())))) {
    Convert(out, value, escapes);
    return;
  }
  for (auto at = value.begin();;) {
    out.append(at, stop);
    if (stop == value.end()) return;
    AppendAscii(out, *stop, escapes);
    at = stop + 1;
    stop = std::find_if_not(at, value.end(), isPlain);
  }
}

}  // namespace rollcard
