#include "input/text_reader.h"

#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "input/file_error.h"
#include "test_util.h"

namespace rollcard {
namespace {

using namespace std::string_literals;

std::vector<std::string> ReadAll(const std::string& bytes, std::size_t maxChars) {
  test::TempDir dir;
  dir.Write("in", bytes);
  TextReader reader(dir.File("in"));
  std::vector<std::string> lines;
  std::string line;
  while (reader.ReadLine(line, maxChars)) lines.push_back(line);
  return lines;
}

TEST(TextReaderTest, SplitsLinesAfterEachLineFeed) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"\n", {"\n"}},
      {"\n\n", {"\n", "\n"}},
      {"one\ntwo\n", {"one\n", "two\n"}},
      {"one\ntwo", {"one\n", "two"}},  // a last line without LF counts only its characters
      {"a\0b\n"s, {"a\0b\n"s}},        // NUL bytes are data
  };
  for (const Case& c : cases) EXPECT_EQ(ReadAll(c.bytes, 100), c.lines) << c.bytes;
}

TEST(TextReaderTest, CarriageReturnInsideLineIsDropped) {
  EXPECT_EQ(ReadAll("a\r\nb\rc\r\r\n\r", 100), (std::vector<std::string>{"a\n", "bc\n"}));
  // CR-only line ends leave one line.
  EXPECT_EQ(ReadAll("a\rb\rc\r", 100), (std::vector<std::string>{"abc"}));
}

TEST(TextReaderTest, CtrlZEndsTheFile) {
  EXPECT_EQ(ReadAll("one\ntw\x1Ao\nthree\n", 100), (std::vector<std::string>{"one\n", "tw"}));
  EXPECT_EQ(ReadAll("\x1A"
                    "one\n",
                    100),
            std::vector<std::string>{});
}

TEST(TextReaderTest, LongLineComesBackInPiecesOfMaxChars) {
  // Three characters and the LF: with room for three, the LF alone is the next line.
  EXPECT_EQ(ReadAll("abc\nde\n", 3), (std::vector<std::string>{"abc", "\n", "de\n"}));
  EXPECT_EQ(ReadAll("abcdefg\n", 3), (std::vector<std::string>{"abc", "def", "g\n"}));
  // CRs do not count towards the length.
  EXPECT_EQ(ReadAll("a\rb\rc\r\n", 3), (std::vector<std::string>{"abc", "\n"}));
}

TEST(TextReaderTest, LinesSpanningBufferRefillsArriveWhole) {
  std::string longLine(3'000'000, 'x');
  std::string bytes = "a\r\n" + longLine + "\r\nb\r\n";
  std::vector<std::string> lines = ReadAll(bytes, 10'000'000);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], longLine + "\n");
  EXPECT_EQ(lines[2], "b\n");
}

TEST(TextReaderTest, SkipRestOfLineDropsThroughTheLineFeed) {
  test::TempDir dir;
  dir.Write("in", "abcdef\r\nnext\n");
  TextReader reader(dir.File("in"));
  std::string line;
  ASSERT_TRUE(reader.ReadLine(line, 2));
  EXPECT_EQ(line, "ab");
  reader.SkipRestOfLine();
  ASSERT_TRUE(reader.ReadLine(line, 100));
  EXPECT_EQ(line, "next\n");
  EXPECT_FALSE(reader.ReadLine(line, 100));
}

TEST(TextReaderTest, OpenFailureCarriesErrorNumber) {
  test::TempDir dir;
  for (auto [name, code] : {std::pair{"missing", ENOENT}, std::pair{"", EISDIR}}) {
    try {
      TextReader reader(dir.File(name));
      ADD_FAILURE() << "opened " << name;
    } catch (const FileError& error) {
      EXPECT_EQ(error.code(), code);
      EXPECT_EQ(error.op(), FileError::Op::Open);
    }
  }
}

TEST(TextReaderTest, ReadFailureCarriesErrorNumber) {
  // Reading this process's memory at address 0 fails with EIO after a successful open.
  TextReader reader("/proc/self/mem");
  std::string line;
  try {
    reader.ReadLine(line, 100);
    ADD_FAILURE() << "read succeeded";
  } catch (const FileError& error) {
    EXPECT_EQ(error.code(), EIO);
    EXPECT_EQ(error.op(), FileError::Op::Read);
    EXPECT_EQ(error.Message(), "Error reading file /proc/self/mem (5).\n");
  }
}

}  // namespace
}  // namespace rollcard
