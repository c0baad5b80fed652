// WITHHELD.TXT as the clerk's editor may save it: 8-bit, or UTF-16 with a byte order mark in either byte order,
// with any line ends; what cannot have been saved as text is refused. Each case is read whole and in reads cut
// short, so that no character or line end depends on where a read ends.
#include "input/withheld_file.h"

#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fault_files.h"
#include "platform/file_error.h"
#include "test_util.h"

namespace rollcard {
namespace {

// `text` as UTF-16 with its byte order mark first.
std::string Utf16(std::u16string_view text, bool littleEndian) {
  std::string bytes;
  for (char16_t unit : u"\uFEFF" + std::u16string(text)) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += littleEndian ? std::string{low, high} : std::string{high, low};
  }
  return bytes;
}

std::string Le(std::u16string_view text) { return Utf16(text, true); }
std::string Be(std::u16string_view text) { return Utf16(text, false); }

// Households 5, 6 and 9 of unit 7: which of them the file withholds.
std::vector<bool> Withheld(const WithheldHouseholds& withheld) {
  StakeBuilder builder;
  for (std::int32_t number : {5, 6, 9}) {
    Household household;
    household.unitNumber = 7;
    household.householdNumber = number;
    builder.AddHousehold(household);
  }
  const Stake stake = builder.Finish();
  std::vector<bool> left;
  for (const Household& household : stake.households()) left.push_back(withheld.Withholds(household));
  return left;
}

TEST(WithheldFileTest, Utf16AndEightBitTextAndWhatIsRefused) {
  using namespace std::string_literals;
  const std::string ignoredMiller = "  Ignored line 2 of WITHHELD.TXT: [Miller]\n";
  const std::vector<bool> fiveAndSix = {true, true, false};
  const std::string unreadable = test::ReadError("WITHHELD.TXT", EILSEQ);
  struct Case {
    const char* name;
    std::string bytes;
    std::string console;       // what is said
    std::vector<bool> left{};  // households withheld, when the file can be read
  } cases[] = {
      {"UTF-16 LE, CR LF", Le(u"5\r\nMiller\r\n7\t6 # at their request\r\n"), ignoredMiller, fiveAndSix},
      {"UTF-16 BE, CR LF", Be(u"5\r\nMiller\r\n7\t6 # at their request\r\n"), ignoredMiller, fiveAndSix},
      {"UTF-16 LE, LF", Le(u"5\nMiller\n7 6\n"), ignoredMiller, fiveAndSix},
      {"UTF-16 BE, LF", Be(u"5\nMiller\n7 6\n"), ignoredMiller, fiveAndSix},
      {"UTF-16 LE, CR alone", Le(u"5\rMiller\r7 6\r"), ignoredMiller, fiveAndSix},
      {"UTF-16 BE, CR alone, CR LF and LF", Be(u"5\rMiller\r\n7 6\n\r9"), ignoredMiller, {true, true, true}},
      {"UTF-16 LE, no line end at the end", Le(u"5\r\nMiller\r\n7\t6"), ignoredMiller, fiveAndSix},
      {"UTF-16 BE, no line end at the end", Be(u"5\nMiller\n7\t6"), ignoredMiller, fiveAndSix},
      // Characters beyond ASCII, one of them beyond 16 bits, are told in UTF-8; control bytes as "?".
      {"UTF-16 LE beyond ASCII", Le(u"5\r\nM\u00FCller \U0001F600\r\n\u0661\u0662\r\nEsc\u001B]0;x\u0007\r\n6\r\n"),
       "  Ignored line 2 of WITHHELD.TXT: [M\xC3\xBCller \xF0\x9F\x98\x80]\n"
       "  Ignored line 3 of WITHHELD.TXT: [\xD9\xA1\xD9\xA2]\n"
       "  Ignored line 4 of WITHHELD.TXT: [Esc?]0;x?]\n",
       fiveAndSix},
      {"8-bit with control bytes",
       "5\r\nMil\x1B[2Jler\x7F\r\n\x01\t6\r\n",
       "  Ignored line 2 of WITHHELD.TXT: [Mil?[2Jler?]\n  Ignored line 3 of WITHHELD.TXT: [?\t6]\n",
       {true, false, false}},
      // The line rule of 1,023 characters holds for UTF-16 too: a long comment's tail names nothing.
      {"UTF-16 LE, long comment", Le(u"# " + std::u16string(1100, u' ') + u"9\r\n5\r\n7 6\r\n"), "", fiveAndSix},
      // Ctrl-Z ends the file in either form, and nothing after it is read.
      {"UTF-16 LE, Ctrl-Z", Le(u"5\r\n7 6\u001A\r\n9\r\n") + "\x01", "", fiveAndSix},
      {"8-bit, NUL after Ctrl-Z", "5\r\n7 6\r\n\x1A\0\0"s, "", fiveAndSix},
      // Not saved as text.
      {"UTF-16 LE, odd byte count", Le(u"5\r\n7 6\r\n") + "\n", unreadable},
      {"UTF-16 BE, its first byte gone", Be(u"5\r\n7 6\r\n").substr(1), unreadable},
      {"UTF-16 BE, odd byte count", Be(u"5\r\n7 6\r\n").substr(0, 13), unreadable},
      {"UTF-16 LE, NUL character", Le(u"5\r\n7 6\r\n\0"s), unreadable},
      {"UTF-16 LE, high surrogate alone", Le(u"5\r\n\xD83D\r\n"), unreadable},
      {"UTF-16 BE, high surrogate at the end", Be(u"5\r\n\xD83D"), unreadable},
      {"UTF-16 LE, low surrogate alone", Le(u"5\r\n\xDE00\r\n"), unreadable},
      {"UTF-16 without a byte order mark", Le(u"5\r\n7 6\r\n").substr(2), unreadable},
      {"8-bit, a NUL byte", "5\r\n7\0 6\r\n"s, unreadable},
      {"8-bit, a NUL byte at the end", "5\r\n7 6\r\n\0"s, unreadable},
      // Too short for a byte order mark, and the UTF-8 one.
      {"one byte", "5", "", {true, false, false}},
      {"UTF-8 byte order mark",
       "\xEF\xBB\xBF"
       "5\r\n7 6\r\n",
       "", fiveAndSix},
  };
  test::TempDir dir;
  test::ScopedCwd cwd(dir.path());
  for (const Case& c : cases) {
    for (bool shortReads : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (shortReads ? ", short reads" : ""));
      dir.Write("WITHHELD.TXT", c.bytes);
      test::FaultyFiles files;
      files.ShortTransfers(shortReads);
      test::StringConsole console;
      std::vector<bool> left;
      try {
        left = Withheld(ReadWithheld(files, SystemFolders(), console));
      } catch (const FileError& error) {
        console.Write(error.Message());
      }
      EXPECT_EQ(console.text(), c.console);
      EXPECT_EQ(left, c.left);
    }
  }
}

// Nothing at the name withholds nothing and says nothing; anything there that cannot be read stops the page.
TEST(WithheldFileTest, OnlyNothingAtTheNameIsMissing) {
  test::TempDir dir;
  test::ScopedCwd cwd(dir.path());
  test::StringConsole console;
  EXPECT_EQ(Withheld(ReadWithheld(SystemFiles(), SystemFolders(), console)), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(console.text(), "");
  // Opening fails with ENOENT, yet something stands there: a link whose target is gone, as the system would say.
  dir.Write("WITHHELD.TXT", "5\r\n");
  test::FaultyFiles files;
  files.FailAt(test::FaultyFiles::kOpenForReading, 1, ENOENT);
  try {
    ReadWithheld(files, SystemFolders(), console);
    ADD_FAILURE() << "read";
  } catch (const FileError& error) {
    EXPECT_EQ(error.Message(), test::OpenError("WITHHELD.TXT", ENOENT));
    EXPECT_EQ(error.code(), ENOENT);
  }
}

}  // namespace
}  // namespace rollcard
