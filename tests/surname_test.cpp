#include "model/surname.h"

#include <string>

#include <gtest/gtest.h>

namespace rollcard {
namespace {

TEST(CompareSurnamesTest, FoldsOnlyLettersAndComparesUnsignedBytes) {
  struct Case {
    std::string a, b;
    int expected;  // sign of the result
  } cases[] = {
      {"Smith", "SMITH", 0},       {"smith", "Smith", 0},
      {"Lee", "Leeds", -1},        {"O'Neil", "Oakley", -1},  // the apostrophe is below every letter
      {"", "Adams", -1},           {"", "", 0},
      {"Zed", "[bracket", -1},  // 0x5B to 0x60 sort after the letters
      {"zed", "_under", -1},       {"Zed", "{brace", -1},
      {"Zed", "\xC9mile", -1},  // high bytes by value, after every letter
      {"\xE9", "\xC9", 1},      // no folding beyond a to z
      {"Van Dyke", "Vandyke", -1}, {"de Vries", "De Vries", 0},
  };
  for (const Case& c : cases) {
    int result = CompareSurnames(c.a, c.b);
    EXPECT_EQ((result > 0) - (result < 0), c.expected) << c.a << " vs " << c.b;
    int reverse = CompareSurnames(c.b, c.a);
    EXPECT_EQ((reverse > 0) - (reverse < 0), -c.expected) << c.b << " vs " << c.a;
  }
}

}  // namespace
}  // namespace rollcard
