// Reads a file the way a text-mode stream of the exporting system does: every CR byte is dropped wherever it
// stands, a Ctrl-Z byte (0x1A) ends the file, and a line is handed out in pieces of a fixed maximum length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace rollcard {

// A stretch of a file that starts where a piece starts: at the file's start, after an LF, or (`continuesLine`)
// after a piece that the maximum length cut, so that a TextReader over it alone gives exactly the pieces that
// one over the whole file gives there, once EndAtCtrlZ has cut it.
struct TextSlice {
  std::string_view bytes;
  bool continuesLine = false;
};

// Cuts the slice at its first Ctrl-Z, if it has one, and returns whether it had: then the file ends there, and
// no slice after it exists. Searching is left to the slice's own thread, as it reads every byte.
bool EndAtCtrlZ(TextSlice& slice);

class TextReader {
 public:
  // Opens `path` through `files` into `reader`. Returns 0, or the error number with `reader` left empty.
  static int Open(Files& files, const std::string& path, std::optional<TextReader>& reader);

  TextReader(std::unique_ptr<InputFile> file, std::string path);

  // Reads the slice's bytes, which must outlive the reader, as a file of their own.
  explicit TextReader(const TextSlice& slice);

  // Reads the next piece of a line: characters up to and including the next LF, but at most `maxChars` of
  // them; the rest of a longer line is what the next call returns. `line` gets the piece without its LF and
  // `complete` whether an LF ended it; the view lives until the next call. Returns false at the end of the
  // file. Throws FileError (Read) with the error number.
  bool ReadLine(std::string_view& line, bool& complete, std::size_t maxChars);

  // Drops the rest of the current line, through its LF.
  void SkipRestOfLine();

  // Reads the next stretch of the file, about `count` times `sliceBytes` bytes, and cuts it into at most `count`
  // slices in file order for readers of their own, `maxChars` being the longest piece they read; the slices live
  // until the call after the next, so that the next may run while they are read. Each slice but the first
  // starts after the first LF past its even share of the stretch, and the stretch ends at its last LF or after
  // the last whole piece of the line after it, the rest waiting for the next call. Returns false at the end of
  // the file, maybe with no slices before it. A slice may hold a Ctrl-Z: EndAtCtrlZ tells, and the caller reads
  // no slice after that one and calls no more. On a read error the slices before it come first: the next call
  // throws FileError (Read), unless the bytes read before it hold a Ctrl-Z, which ends the file first. Not to
  // be mixed with ReadLine on one reader.
  bool ReadSlices(std::size_t count, std::size_t sliceBytes, std::size_t maxChars, std::vector<TextSlice>& slices);

  // The size of the file when it was opened, 0 when unknown.
  std::uint64_t SizeHint() const;

  // About how many lines the file holds if they are as long as `firstLine` (a piece and whether an LF ended
  // it): its size over that length, every line taken as `recordWidth` characters and its LF at least (the
  // columns that the file's records reach), so that an odd first line cannot make a big guess. 0 when the
  // size is unknown. A hint for making room, nothing more.
  std::size_t ExpectedLines(std::string_view firstLine, bool complete, std::size_t recordWidth) const;

 private:
  bool Refill();
  bool ReadPiece(std::string& line, std::size_t maxChars);

  std::unique_ptr<InputFile> file_;
  std::string path_;
  std::vector<char> buffer_;
  // ReadSlices: the buffer of this call's slices and that of the call before, with their sizes
  std::unique_ptr<char[]> stretch_;
  std::unique_ptr<char[]> spare_;
  std::size_t stretchCapacity_ = 0;
  std::size_t spareCapacity_ = 0;
  const char* data_ = nullptr;  // buffer_'s bytes, or a slice's
  std::string piece_;           // a line that spans two buffers or holds a CR before its end
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool atEnd_ = false;
  bool continuesLine_ = false;  // what ReadSlices read last ended inside a line
  int readError_ = 0;           // a read error that ReadSlices throws at its next call
};

}  // namespace rollcard
