#include "input/fields.h"

#include <string>

#include <gtest/gtest.h>

namespace rollcard {
namespace {

using namespace std::string_literals;

TEST(TrimRightTest, RemovesOnlyBlanksCarriageReturnsAndLineFeeds) {
  struct Case {
    std::string text, expected;
  } cases[] = {
      {"", ""},           {"   ", ""},        {" \r\n \n", ""},     {"abc  ", "abc"}, {"  abc", "  abc"},
      {"abc\r\n", "abc"}, {"abc\t", "abc\t"}, {"abc\t  ", "abc\t"}, {"a b  ", "a b"}, {"abc\v", "abc\v"},
  };
  for (const Case& c : cases) EXPECT_EQ(TrimRight(c.text), c.expected) << '"' << c.text << '"';
  // Long fields, whose blanks are skipped a word at a time: every count of blanks after every length of text.
  for (std::size_t text = 0; text <= 17; ++text) {
    for (std::size_t blanks = 0; blanks <= 17; ++blanks) {
      const std::string kept = std::string(text, 'k') + (text > 0 ? "\r" : "");
      const std::string field = kept + std::string(blanks, ' ');
      EXPECT_EQ(TrimRight(field), text > 0 ? std::string(text, 'k') : "") << text << " " << blanks;
      EXPECT_EQ(TrimRight("a " + std::string(text, 'k') + std::string(blanks, ' ')),
                text > 0 ? "a " + std::string(text, 'k') : "a");
    }
  }
}

TEST(ParseIntTest, ReadsSignAndDigitsAfterWhiteSpace) {
  struct Case {
    std::string text;
    std::int32_t expected;
  } cases[] = {
      {"", 0},
      {"   ", 0},
      {"42", 42},
      {"0042", 42},
      {"  \t\v\f\r\n7", 7},
      {"+15", 15},
      {"-15", -15},
      {"12abc", 12},
      {"abc12", 0},
      {"- 5", 0},
      {"+-5", 0},
      {"1 2", 1},
      {"\xA0"
       "5",
       0},  // a high byte is not white space
      {"2147483647", 2147483647},
      {"2147483648", -2147483647 - 1},  // wraps modulo 2^32
      {"4294967296", 0},
      {"4294967297", 1},
      {"-2147483648", -2147483647 - 1},
      {"99999999999999999999", 1661992959},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseInt(c.text), c.expected) << '"' << c.text << '"';
}

TEST(FieldTextTest, SlicesTrimsAndStopsAtNul) {
  const std::string line = "ab  cd  ef\tX\0YZ   "s;
  EXPECT_EQ(FieldText(line, 0, 4), "ab");
  EXPECT_EQ(FieldText(line, 2, 4), "  cd");    // leading blanks stay
  EXPECT_EQ(FieldText(line, 8, 3), "ef\t");    // a TAB is not trimmed
  EXPECT_EQ(FieldText(line, 8, 10), "ef\tX");  // a NUL ends the field's text
  EXPECT_EQ(FieldText(line, 13, 5), "YZ");
  EXPECT_EQ(FieldText(line, 16, 10), "");   // partly past the end: only what the line has
  EXPECT_EQ(FieldText(line, 100, 10), "");  // wholly past the end: empty
  EXPECT_EQ(FieldText("abc", 0, 0), "");
  // A NUL past the first eight bytes, in a word or at its edge, still ends the text.
  for (std::size_t at : {8u, 11u, 15u, 16u, 23u}) {
    const std::string field = std::string(at, 'n') + '\0' + "tail ";
    EXPECT_EQ(FieldText(field, 0, field.size()), std::string(at, 'n')) << at;
  }
  EXPECT_EQ(FieldText(std::string(9, 'n') + " \0 x", 0, 13), std::string(9, 'n'));  // trimmed again after the cut
}

TEST(FieldIntTest, DecodesTheTrimmedField) {
  const std::string line = "  0012 -7 00123456789";
  EXPECT_EQ(FieldInt(line, 0, 6), 12);
  EXPECT_EQ(FieldInt(line, 6, 3), -7);
  EXPECT_EQ(FieldInt(line, 10, 11), 123456789);
  EXPECT_EQ(FieldInt(line, 2, 2), 0);  // "00"
  EXPECT_EQ(FieldInt(line, 30, 5), 0);
  EXPECT_EQ(FieldInt("1\0"
                     "2"s,
                     0, 3),
            1);
}

// The decoders that skip FieldText must give what decoding its text gives, for every short field over the
// bytes that decide it: white space, NUL, signs, digits and a letter.
TEST(FieldIntTest, RawColumnsDecodeAsTheirText) {
  const std::string alphabet = " \t\r\n\0-+07a"s;
  const std::size_t n = alphabet.size();
  for (std::size_t length = 0; length <= 4; ++length) {
    std::size_t combinations = 1;
    for (std::size_t i = 0; i < length; ++i) combinations *= n;
    for (std::size_t k = 0; k < combinations; ++k) {
      std::string field;
      for (std::size_t i = 0, rest = k; i < length; ++i, rest /= n) field.push_back(alphabet[rest % n]);
      const std::string line = "x" + field;
      ASSERT_EQ(FieldInt(line, 1, length), ParseInt(FieldText(line, 1, length))) << testing::PrintToString(field);
      const std::string_view text = FieldText(line, 1, 1);
      ASSERT_EQ(FieldChar(line, 1), text.empty() ? '\0' : text[0]) << testing::PrintToString(field);
    }
  }
  EXPECT_EQ(FieldChar("x", 1), '\0');  // past the line's end
}

}  // namespace
}  // namespace rollcard
