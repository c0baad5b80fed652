#include "report/text_conversion.h"

#include <string>

#include <gtest/gtest.h>

namespace rollcard {
namespace {

using namespace std::string_literals;

std::string Converted(std::string_view value, const AsciiEscapes& escapes = AsciiEscapes()) {
  std::string out;
  AppendConverted(out, value, escapes);
  return out;
}

const std::string kReplacement = "\xEF\xBF\xBD";

TEST(TextConversionTest, Utf8StaysElseWindows1252) {
  struct Case {
    std::string value, expected;
  } cases[] = {
      {"Plain text", "Plain text"},
      {"Jos\xC3\xA9", "Jos\xC3\xA9"},  // valid UTF-8 stays as it is
      {"\xF0\x9F\x98\x80 \xE2\x82\xAC", "\xF0\x9F\x98\x80 \xE2\x82\xAC"},
      {"Jos\xE9", "Jos\xC3\xA9"},                        // else Windows-1252: é
      {"\x80\x8A\x9F", "\xE2\x82\xAC\xC5\xA0\xC5\xB8"},  // € Š Ÿ
      {"\x81\x8D\x8F\x90\x9D", kReplacement + kReplacement + kReplacement + kReplacement + kReplacement},
      {"\xA0\xFF", "\xC2\xA0\xC3\xBF"},                  // Latin-1 from 0xA0 on
      {"\xBF", "\xC2\xBF"},                              // a lone continuation byte is no UTF-8
      {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                  // an overlong form is not UTF-8 either
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},  // nor a surrogate
      {"\xC3\xA9t\xE9t", "\xC3\x83\xC2\xA9t\xC3\xA9t"},  // one byte that is no UTF-8 makes it all 1252
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Converted(c.value), c.expected);
  }
}

// A field's width can cut a UTF-8 character in two at the field's end; what is left of it is dropped.
TEST(TextConversionTest, CharacterCutAtTheEndIsDropped) {
  struct Case {
    std::string value, expected;
  } cases[] = {
      {"Bart\xC5\x82omiej Zieli\xC5", "Bart\xC5\x82omiej Zieli"},  // two bytes, one left
      {"Jos\xC3\xA9 \xE2\x82", "Jos\xC3\xA9 "},                    // three bytes, two left
      {"Jos\xC3\xA9 \xE2", "Jos\xC3\xA9 "},                        // three bytes, one left
      {"\xC3\xA9\xF0\x9F\x98", "\xC3\xA9"},                        // four bytes, three left
      {"\xC3\xA9\xF4\x8F", "\xC3\xA9"},                            // the last plane's start
      // Only at the end, and only bytes that could still become a character.
      {"\xC3\xA9\xE2\x82 x", "\xC3\x83\xC2\xA9\xC3\xA2\xE2\x80\x9A x"},
      {"\xC3\xA9\xE0\x80", "\xC3\x83\xC2\xA9\xC3\xA0\xE2\x82\xAC"},     // an overlong form in the making
      {"\xC3\xA9\xED\xA0", "\xC3\x83\xC2\xA9\xC3\xAD\xC2\xA0"},         // a surrogate in the making
      {"\xC3\xA9\xF4\x90", "\xC3\x83\xC2\xA9\xC3\xB4" + kReplacement},  // past U+10FFFF
      // Without a whole character of two or more bytes before it, a Windows-1252 value that ends in a
      // letter such as é is far likelier than a cut UTF-8 one: it stays Windows-1252.
      {"Ren\xE9", "Ren\xC3\xA9"},
      {"Andr\xE9", "Andr\xC3\xA9"},
      {"\xC5", "\xC3\x85"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Converted(c.value), c.expected);
  }
}

// Controls and the characters that some parsers take for line breaks or a file's start are dropped, whichever
// way the value is read.
TEST(TextConversionTest, ControlsAndSeparatorsAreDropped) {
  struct Case {
    std::string value, expected;
  } cases[] = {
      {"tab\there\x01\x1F\x7F", "tab\there"},  // C0 controls other than TAB, and DEL
      {"line\nbreak\r", "linebreak"},          // a field holds no line break: a stray LF is a control byte
      {"nul\0byte"s, "nulbyte"},
      {"a\xC2\x80"
       "b\xC2\x85"
       "c\xC2\x9F"
       "d\xC2\xA0",
       "abcd\xC2\xA0"},  // C1 controls; U+00A0 is a character
      {"a\xE2\x80\xA8"
       "b\xE2\x80\xA9"
       "c\xE2\x80\xA7",
       "abc\xE2\x80\xA7"},  // line and paragraph separators
      {"\xEF\xBB\xBF"
       "Jos\xC3\xA9\xEF\xBB\xBF",
       "Jos\xC3\xA9"},  // the byte order mark, anywhere
      // The bidirectional embeddings, overrides and isolates, U+202A to U+202E and U+2066 to U+2069, with their
      // neighbours U+2029, U+202F, U+2065 and U+206A, which are not.
      {"N\xE2\x80\xAA"
       "a\xE2\x80\xAB"
       "b\xE2\x80\xAC"
       "c\xE2\x80\xAD"
       "d\xE2\x80\xAE"
       "e\xE2\x80\xAF",
       "Nabcde\xE2\x80\xAF"},
      {"\xE2\x81\xA5"
       "a\xE2\x81\xA6"
       "b\xE2\x81\xA7"
       "c\xE2\x81\xA8"
       "d\xE2\x81\xA9"
       "e\xE2\x81\xAA",
       "\xE2\x81\xA5"
       "abcde\xE2\x81\xAA"},
      // The left-to-right, right-to-left and Arabic letter marks stay.
      {"a\xE2\x80\x8E"
       "b\xE2\x80\x8F"
       "c\xD8\x9C",
       "a\xE2\x80\x8E"
       "b\xE2\x80\x8F"
       "c\xD8\x9C"},
      {"\xC2\x85", ""},
      {"Ren\xE9\x01", "Ren\xC3\xA9"},  // Windows-1252 values lose their C0 controls too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Converted(c.value), c.expected);
  }
}

TEST(TextConversionTest, EscapesReplaceTheirAsciiBytes) {
  constexpr AsciiEscapes escapes = AsciiEscapes().With('&', "&amp;").With('<', "&lt;").With('#', "");
  struct Case {
    std::string value, expected;
  } cases[] = {
      {"a & b", "a &amp; b"},
      {"<#>", "&lt;>"},                               // an empty replacement drops the byte
      {"Jos\xC3\xA9 & <", "Jos\xC3\xA9 &amp; &lt;"},  // in UTF-8 values
      {"Ren\xE9 & <\x01", "Ren\xC3\xA9 &amp; &lt;"},  // and in Windows-1252 ones
      {"&\xC3\xA9\xE2\x82", "&amp;\xC3\xA9"},         // and in cut ones
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Converted(c.value, escapes), c.expected);
  }
}

}  // namespace
}  // namespace rollcard
