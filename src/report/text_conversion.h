// The one conversion of the export's text into what the UTF-8 reports write (the address book and the printable
// pages): a value that is valid UTF-8 stays as it is, and so does one whose only fault is a character that the
// field's width cut off at its end (that part dropped) if another character beyond ASCII shows it to be UTF-8;
// any other is read as Windows-1252. Control characters other than TAB (C0, DEL, C1), the line and paragraph
// separators, the bidirectional embeddings, overrides and isolates, and the byte order mark are dropped. Each
// report escapes the ASCII bytes that its format reserves.
#pragma once

#include <string>
#include <string_view>

namespace rollcard {

// How a report writes each ASCII byte of a text: as it is, or as a replacement of its own (empty: dropped).
class AsciiEscapes {
 public:
  // Control bytes other than TAB dropped; every other ASCII byte as it is.
  constexpr AsciiEscapes() {
    for (int byte = 0; byte < 0x80; ++byte) plain_[byte] = (byte >= 0x20 || byte == '\t') && byte != 0x7F;
  }
  // The same escapes, with `byte` (ASCII, not a control byte) written as `replacement`.
  constexpr AsciiEscapes With(char byte, std::string_view replacement) const {
    AsciiEscapes escapes = *this;
    escapes.plain_[static_cast<unsigned char>(byte)] = false;
    escapes.replacement_[static_cast<unsigned char>(byte)] = replacement;
    return escapes;
  }

  // Whether `byte` goes out as it is; bytes from 0x80 up never do, as they may need converting.
  bool plain(char byte) const { return plain_[static_cast<unsigned char>(byte)]; }
  // What an ASCII byte that is not plain becomes.
  std::string_view replacement(char byte) const { return replacement_[static_cast<unsigned char>(byte)]; }

 private:
  bool plain_[256] = {};
  std::string_view replacement_[128] = {};
};

// Appends `value` converted, its ASCII bytes escaped by `escapes`. Windows-1252's five unassigned bytes become
// U+FFFD.
void AppendConverted(std::string& out, std::string_view value, const AsciiEscapes& escapes = AsciiEscapes());

}  // namespace rollcard
