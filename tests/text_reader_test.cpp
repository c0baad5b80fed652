#include "platform/text_reader.h"

#include <cerrno>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fault_files.h"
#include "platform/file_error.h"
#include "test_util.h"

namespace rollcard {
namespace {

using namespace std::string_literals;

TextReader OpenReader(Files& files, const std::string& path) {
  std::optional<TextReader> reader;
  EXPECT_EQ(TextReader::Open(files, path, reader), 0);
  return std::move(*reader);
}

// The next piece as text, with its LF when one ended it.
bool Next(TextReader& reader, std::string& line, std::size_t maxChars) {
  std::string_view piece;
  bool complete = false;
  if (!reader.ReadLine(piece, complete, maxChars)) return false;
  line = std::string(piece) + (complete ? "\n" : "");
  return true;
}

// The lines of `bytes`, read through the system's files and again with every read cut short: both must agree.
std::vector<std::string> ReadAll(const std::string& bytes, std::size_t maxChars) {
  test::TempDir dir;
  dir.Write("in", bytes);
  std::vector<std::string> lines[2];
  for (bool shortReads : {false, true}) {
    test::FaultyFiles files;
    files.ShortTransfers(shortReads);
    TextReader reader = OpenReader(files, dir.File("in"));
    std::string line;
    while (Next(reader, line, maxChars)) lines[shortReads].push_back(line);
  }
  EXPECT_EQ(lines[0], lines[1]);
  return lines[0];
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

TEST(TextReaderTest, LineLengthLimitCountsCharactersNotCarriageReturns) {
  struct Case {
    std::string bytes;
    std::size_t maxChars;
    std::vector<std::string> lines;
  } cases[] = {
      {"abc\r\n", 4, {"abc\n"}},      // exactly maxChars with the LF; the CR costs nothing
      {"abc\r\n", 3, {"abc", "\n"}},  // one over: the LF comes alone
      {"abcd\n", 4, {"abcd", "\n"}}, {"a\rbc\r\nd\n", 4, {"abc\n", "d\n"}},
      {"\r\n\r\n", 1, {"\n", "\n"}}, {"ab\r\r\n", 3, {"ab\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(ReadAll(c.bytes, c.maxChars), c.lines);
  }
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
  TextReader reader = OpenReader(SystemFiles(), dir.File("in"));
  std::string line;
  ASSERT_TRUE(Next(reader, line, 2));
  EXPECT_EQ(line, "ab");
  reader.SkipRestOfLine();
  ASSERT_TRUE(Next(reader, line, 100));
  EXPECT_EQ(line, "next\n");
  EXPECT_FALSE(Next(reader, line, 100));
}

TEST(TextReaderTest, OpenFailureReturnsErrorNumber) {
  test::TempDir dir;
  // A directory is refused at the open on every platform, not at the first read.
  for (auto [name, code] : {std::pair{"missing", ENOENT}, std::pair{"", EISDIR}}) {
    std::optional<TextReader> reader;
    EXPECT_EQ(TextReader::Open(SystemFiles(), dir.File(name), reader), code) << name;
    EXPECT_FALSE(reader.has_value()) << name;
  }
}

TEST(TextReaderTest, ReadFailureCarriesErrorNumberAfterTheLinesBeforeIt) {
  test::TempDir dir;
  // Three buffers' worth of lines: the second read fails.
  std::string bytes;
  for (int i = 0; i < 20000; ++i) bytes += "line " + std::to_string(i) + "\r\n";
  dir.Write("in", bytes);
  test::FaultyFiles files;
  files.FailAt(test::FaultyFiles::kRead, 2, EIO);
  TextReader reader = OpenReader(files, dir.File("in"));
  std::string line;
  std::size_t bytesRead = 0;
  try {
    while (Next(reader, line, 100)) bytesRead += line.size() + 1;  // the CR dropped
    ADD_FAILURE() << "read succeeded";
  } catch (const FileError& error) {
    EXPECT_EQ(error.code(), EIO);
    EXPECT_EQ(error.op(), FileError::Op::Read);
    EXPECT_EQ(error.Message(), "Error reading file " + dir.File("in") + " (5).\n");
  }
  // Every whole line of the first buffer came out before the error.
  EXPECT_GT(bytesRead, 60000u);
  EXPECT_LE(bytesRead, std::size_t{1} << 16);
}

// The guess of the line count from the first line: the size over its length, with lines taken as long as the
// records at least, so that a short first line cannot make a big guess; through the system's files and
// through files that pass the hint on.
TEST(TextReaderTest, GuessesTheLineCountFromTheFirstLine) {
  test::TempDir dir;
  std::string even;
  for (int i = 0; i < 100; ++i) even += std::string(398, 'x') + "\n";
  dir.Write("even", even);
  dir.Write("short", "a\n" + std::string(638, 'y'));
  dir.Write("empty", "");
  struct Case {
    std::string name;
    std::size_t recordWidth;
    std::size_t expected;
  } cases[] = {{"even", 63, 100}, {"even", 499, 79}, {"short", 63, 10}, {"short", 119, 5}, {"empty", 63, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " " + std::to_string(c.recordWidth));
    test::FaultyFiles faulty;
    for (Files* files : {&SystemFiles(), static_cast<Files*>(&faulty)}) {
      TextReader reader = OpenReader(*files, dir.File(c.name));
      std::string_view line;
      bool complete = false;
      if (reader.ReadLine(line, complete, 400)) {
        EXPECT_EQ(reader.ExpectedLines(line, complete, c.recordWidth), c.expected);
      } else {
        EXPECT_EQ(reader.ExpectedLines({}, false, c.recordWidth), c.expected);
      }
    }
  }
}

// How a reader uses the pieces: each on its own (the optional files), or the rest of a cut line dropped, as one
// line is one member.
enum class CutLines { Kept, Dropped };

std::vector<std::string> Pieces(TextReader& reader, std::size_t maxChars, CutLines cut) {
  std::vector<std::string> pieces;
  std::string piece;
  while (Next(reader, piece, maxChars)) {
    if (cut == CutLines::Dropped && piece.size() == maxChars && piece.back() != '\n') reader.SkipRestOfLine();
    pieces.push_back(piece);
  }
  return pieces;
}

// The pieces of the file `path` read in slices of `count` and `sliceBytes`, each slice through a reader of its own.
std::vector<std::string> SlicedPieces(Files& files, const std::string& path, std::size_t count, std::size_t sliceBytes,
                                      std::size_t maxChars, CutLines cut) {
  TextReader file = OpenReader(files, path);
  std::vector<std::string> pieces;
  std::vector<TextSlice> slices;
  for (bool more = true; more;) {
    more = file.ReadSlices(count, sliceBytes, maxChars, slices);
    EXPECT_LE(slices.size(), count);
    for (TextSlice& slice : slices) {
      const bool ended = EndAtCtrlZ(slice);
      TextReader reader(slice);
      if (cut == CutLines::Dropped && slice.continuesLine) reader.SkipRestOfLine();
      for (std::string& piece : Pieces(reader, maxChars, cut)) pieces.push_back(std::move(piece));
      if (ended) return pieces;
    }
  }
  return pieces;
}

// Files whose slice boundaries fall where reading has its rules, and random mixtures of the bytes that have
// them: in slices of every size, for every number of them, the pieces are those of one pass.
TEST(TextReaderTest, SlicesGiveThePiecesOfOnePass) {
  std::vector<std::string> inputs = {
      "",
      "one line without its end",
      "one\r\ntwo\r\nthree\r\n",  // CR LF split wherever a slice ends
      "ab\x1A\ncd\nef\n",         // a Ctrl-Z in the first slice
      "ab\ncd\x1A",
      "a\0b\nc\0\n"s,           // NUL bytes are data
      "abcdefghijklmnop\nq\n",  // over-long lines straddling boundaries
      "x\r\r\r\r\r\r\r\r\r\r\r\r\r\ry\n",
      std::string(100, '\r') + "z",
      "abcdefghij\r\n\r\n\n\r",
  };
  std::mt19937 random(7);
  const char alphabet[] = {'a', 'b', '\r', '\n', '\0', '\x1A'};
  const int weights[] = {40, 20, 15, 15, 4, 1};
  std::discrete_distribution<int> pick(std::begin(weights), std::end(weights));
  for (int i = 0; i < 60; ++i) {
    std::string bytes(random() % 300, ' ');
    for (char& c : bytes) c = alphabet[pick(random)];
    inputs.push_back(bytes);
  }
  test::TempDir dir;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    dir.Write("in", inputs[i]);
    for (std::size_t maxChars : {1, 3, 5, 100}) {
      for (CutLines cut : {CutLines::Kept, CutLines::Dropped}) {
        TextReader whole = OpenReader(SystemFiles(), dir.File("in"));
        const std::vector<std::string> expected = Pieces(whole, maxChars, cut);
        for (std::size_t count : {1, 2, 3, 16}) {
          for (std::size_t sliceBytes : {1, 2, 7, 64}) {
            SCOPED_TRACE("input " + std::to_string(i) + ", " + std::to_string(maxChars) + " characters, " +
                         std::to_string(count) + " slices of " + std::to_string(sliceBytes));
            test::FaultyFiles shortReads;
            shortReads.ShortTransfers(true);
            for (Files* files : {&SystemFiles(), static_cast<Files*>(&shortReads)}) {
              EXPECT_EQ(SlicedPieces(*files, dir.File("in"), count, sliceBytes, maxChars, cut), expected);
            }
          }
        }
      }
    }
  }
}

TEST(TextReaderTest, SliceReadFailureComesAfterTheSlicesBeforeIt) {
  test::TempDir dir;
  std::string bytes;
  for (int i = 0; i < 20000; ++i) bytes += "line " + std::to_string(i) + "\r\n";
  dir.Write("in", bytes);
  test::FaultyFiles files;
  files.FailAt(test::FaultyFiles::kRead, 2, EIO);
  TextReader reader = OpenReader(files, dir.File("in"));
  std::vector<TextSlice> slices;
  std::string before;
  try {
    while (reader.ReadSlices(4, 1000, 100, slices)) {
      for (TextSlice& slice : slices) {
        EXPECT_FALSE(EndAtCtrlZ(slice));
        before += slice.bytes;
      }
    }
    ADD_FAILURE() << "read succeeded";
  } catch (const FileError& error) {
    EXPECT_EQ(error.code(), EIO);
    EXPECT_EQ(error.op(), FileError::Op::Read);
  }
  // The first read's stretch, 4 slices of 1000 bytes, through its last line end.
  EXPECT_EQ(before, bytes.substr(0, bytes.rfind('\n', 3999) + 1));
}

}  // namespace
}  // namespace rollcard
