// Reads a file the way a text-mode stream of the exporting system does: every CR byte is dropped wherever it
// stands, a Ctrl-Z byte (0x1A) ends the file, and a line is handed out in pieces of a fixed maximum length.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace rollcard {

class TextReader {
 public:
  // Opens `path` for reading. Throws FileError (Open) with errno; a directory fails with EISDIR.
  explicit TextReader(std::string path);
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // Reads the next piece of a line into `line`: characters up to and including the next LF, but at most
  // `maxChars` of them; the rest of a longer line is what the next call returns. Returns false, with `line`
  // empty, at the end of the file. Throws FileError (Read) with errno.
  bool ReadLine(std::string& line, std::size_t maxChars);

  // Drops the rest of the current line, through its LF.
  void SkipRestOfLine();

 private:
  bool Refill();

  std::string path_;
  int fd_ = -1;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool atEnd_ = false;
};

}  // namespace rollcard
