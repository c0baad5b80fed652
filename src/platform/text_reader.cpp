#include "platform/text_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <utility>

#include "platform/file_error.h"

namespace rollcard {

namespace {

constexpr std::size_t kBufferSize = 1 << 16;
constexpr char kCtrlZ = 0x1A;

}  // namespace

int TextReader::Open(Files& files, const std::string& path, std::optional<TextReader>& reader) {
  std::unique_ptr<InputFile> file;
  if (int code = files.OpenForReading(path, file)) return code;
  reader.emplace(std::move(file), path);
  return 0;
}

TextReader::TextReader(std::unique_ptr<InputFile> file, std::string path)
    : file_(std::move(file)), path_(std::move(path)), buffer_(kBufferSize), data_(buffer_.data()) {}

TextReader::TextReader(const TextSlice& slice) : data_(slice.bytes.data()), end_(slice.bytes.size()), atEnd_(true) {}

bool TextReader::Refill() {
  if (atEnd_) return false;
  std::size_t got = 0;
  int code;
  // A read that a signal interrupted is asked again, whichever Files gave it.
  while ((code = file_->Read(buffer_.data(), buffer_.size(), got)) == EINTR) {
  }
  if (code != 0) throw FileError(FileError::Op::Read, path_, code);
  pos_ = 0;
  end_ = got;
  if (got == 0) {
    atEnd_ = true;
    return false;
  }
  // Ctrl-Z marks the end of a text file: nothing after it exists for us.
  if (const void* z = std::memchr(data_, kCtrlZ, end_)) {
    end_ = static_cast<std::size_t>(static_cast<const char*>(z) - data_);
    atEnd_ = true;
  }
  return end_ > 0;
}

bool TextReader::ReadLine(std::string_view& line, bool& complete, std::size_t maxChars) {
  // Most lines lie whole in the buffer and hold no CR but the one before their LF: hand out a view of them.
  if (pos_ < end_ && maxChars > 0) {
    const char* start = data_ + pos_;
    const std::size_t reach = std::min(end_ - pos_, maxChars + 1);  // a CR before the LF does not count
    if (const void* lf = std::memchr(start, '\n', reach)) {
      std::size_t length = static_cast<std::size_t>(static_cast<const char*>(lf) - start);
      const void* cr = std::memchr(start, '\r', length);
      const bool crLast = cr == static_cast<const char*>(lf) - 1;
      const std::size_t text = crLast ? length - 1 : length;
      if ((!cr || crLast) && text + 1 <= maxChars) {
        line = std::string_view(start, text);
        complete = true;
        pos_ += length + 1;
        return true;
      }
    }
  }
  if (!ReadPiece(piece_, maxChars)) return false;
  complete = piece_.back() == '\n';
  line = std::string_view(piece_).substr(0, piece_.size() - (complete ? 1 : 0));
  return true;
}

bool TextReader::ReadPiece(std::string& line, std::size_t maxChars) {
  line.clear();
  while (line.size() < maxChars) {
    if (pos_ == end_ && !Refill()) break;
    const char* start = data_ + pos_;
    const char* stop = data_ + end_;
    const char* lf = static_cast<const char*>(std::memchr(start, '\n', static_cast<std::size_t>(stop - start)));
    const char* segmentEnd = lf ? lf + 1 : stop;
    const char* p = start;
    // CRs are dropped wherever they stand, so they never count towards the line's length.
    while (p < segmentEnd && line.size() < maxChars) {
      const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(segmentEnd - p)));
      const char* pieceEnd = cr ? cr : segmentEnd;
      std::size_t take = std::min(static_cast<std::size_t>(pieceEnd - p), maxChars - line.size());
      line.append(p, take);
      p += take;
      if (p == cr) ++p;
    }
    pos_ = static_cast<std::size_t>(p - data_);
    if (!line.empty() && line.back() == '\n') return true;
  }
  return !line.empty();
}

std::size_t TextReader::ExpectedLines(std::string_view firstLine, bool complete, std::size_t recordWidth) const {
  const std::size_t length = std::max(firstLine.size() + (complete ? 1 : 0), recordWidth + 1);
  return static_cast<std::size_t>(SizeHint() / length);
}

bool EndAtCtrlZ(TextSlice& slice) {
  const std::size_t z = slice.bytes.find(kCtrlZ);
  if (z == std::string_view::npos) return false;
  slice.bytes = slice.bytes.substr(0, z);
  return true;
}

std::uint64_t TextReader::SizeHint() const { return file_ ? file_->SizeHint() : 0; }

bool TextReader::ReadSlices(std::size_t count, std::size_t sliceBytes, std::size_t maxChars,
                            std::vector<TextSlice>& slices) {
  slices.clear();
  if (readError_ != 0) throw FileError(FileError::Op::Read, path_, std::exchange(readError_, 0));
  // The slices of the last call stay as they are: this call's go into the other buffer, what the last call left
  // after its last cut first. That is less than a piece and, CRs apart, at most twice as long.
  const std::size_t window = std::max(count * sliceBytes, maxChars);
  const std::size_t capacity = window + 2 * maxChars;
  if (spareCapacity_ < capacity) {
    // Left unfilled: the reads fill what is used. Made before anything changes, so that a failure leaves the
    // reader as it was.
    spare_.reset(new char[capacity]);
    spareCapacity_ = capacity;
  }
  std::swap(stretch_, spare_);
  std::swap(stretchCapacity_, spareCapacity_);
  char* data = stretch_.get();
  const std::size_t carried = end_ - pos_;
  if (carried > 0) std::memcpy(data, data_ + pos_, carried);
  data_ = data;
  end_ = carried;
  pos_ = 0;
  const std::size_t want = end_ + window;
  while (!atEnd_ && end_ < want) {
    std::size_t got = 0;
    int code;
    while ((code = file_->Read(data + end_, want - end_, got)) == EINTR) {
    }
    if (code != 0) {
      // The file may end before the failure does, at a Ctrl-Z that a reader of one pass would stop at.
      if (const void* z = std::memchr(data, kCtrlZ, end_)) {
        end_ = static_cast<std::size_t>(static_cast<const char*>(z) - data);
        atEnd_ = true;
      } else {
        readError_ = code;
      }
      break;
    }
    if (got == 0) {
      atEnd_ = true;
      break;
    }
    end_ += got;
  }
  const bool whole = atEnd_ && readError_ == 0;
  std::size_t stretch = end_;
  bool endsInsideLine = continuesLine_;
  if (!whole) {
    // The stretch ends at its last LF, or where the last piece ends that the line after it holds whole: there
    // the next piece starts afresh, as after an LF. The rest, less than a piece, waits for the next call.
    const char* last =
        std::find(std::make_reverse_iterator(data + end_), std::make_reverse_iterator(data), '\n').base();
    stretch = static_cast<std::size_t>(last - data);
    if (last != data) endsInsideLine = false;
    std::size_t characters = 0;
    for (std::size_t i = stretch; i < end_; ++i) {
      // CRs count for nothing.
      if (data[i] != '\r' && ++characters == maxChars) {
        characters = 0;
        stretch = i + 1;
        endsInsideLine = true;
      }
    }
    // A rest of mostly CRs loses them, so that it never grows past twice a piece.
    if (end_ - stretch > maxChars) {
      end_ = static_cast<std::size_t>(std::remove(data + stretch, data + end_, '\r') - data);
    }
  }
  std::size_t start = 0;
  for (std::size_t slice = 1; slice <= count && start < stretch; ++slice) {
    std::size_t next = stretch;
    if (slice < count) {
      const std::size_t nominal = std::max(start, stretch / count * slice);
      const void* lf = std::memchr(data + nominal, '\n', stretch - nominal);
      if (lf) next = static_cast<std::size_t>(static_cast<const char*>(lf) - data) + 1;
    }
    slices.push_back({std::string_view(data + start, next - start), start == 0 && continuesLine_});
    start = next;
  }
  if (stretch > 0) continuesLine_ = endsInsideLine;
  pos_ = stretch;
  return !(whole && slices.empty());
}

void TextReader::SkipRestOfLine() {
  while (pos_ < end_ || Refill()) {
    const char* start = data_ + pos_;
    const void* lf = std::memchr(start, '\n', end_ - pos_);
    if (lf) {
      pos_ = static_cast<std::size_t>(static_cast<const char*>(lf) - data_) + 1;
      return;
    }
    pos_ = end_;
  }
}

}  // namespace rollcard
