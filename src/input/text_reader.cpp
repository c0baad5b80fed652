#include "input/text_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "input/file_error.h"

namespace rollcard {

namespace {

constexpr std::size_t kBufferSize = 1 << 16;
constexpr char kCtrlZ = 0x1A;

}  // namespace

TextReader::TextReader(std::string path) : path_(std::move(path)) {
  // The buffer comes first: a failed allocation after the open would leak the descriptor.
  buffer_.resize(kBufferSize);
  fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    int code = errno;  // before the path is copied into the error, which may allocate
    throw FileError(FileError::Op::Open, path_, code);
  }
  // Opening a directory for reading succeeds on this system; the read would fail later. Refuse it here,
  // as any other file that cannot be opened.
  struct stat info {};
  if (::fstat(fd_, &info) != 0 || S_ISDIR(info.st_mode)) {
    int code = S_ISDIR(info.st_mode) ? EISDIR : errno;
    ::close(fd_);
    fd_ = -1;
    throw FileError(FileError::Op::Open, path_, code);
  }
}

TextReader::~TextReader() {
  if (fd_ >= 0) ::close(fd_);
}

bool TextReader::Refill() {
  if (atEnd_) return false;
  ssize_t got;
  do {
    got = ::read(fd_, buffer_.data(), buffer_.size());
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    int code = errno;
    throw FileError(FileError::Op::Read, path_, code);
  }
  pos_ = 0;
  end_ = static_cast<std::size_t>(got);
  if (got == 0) {
    atEnd_ = true;
    return false;
  }
  // Ctrl-Z marks the end of a text file: nothing after it exists for us.
  if (const void* z = std::memchr(buffer_.data(), kCtrlZ, end_)) {
    end_ = static_cast<std::size_t>(static_cast<const char*>(z) - buffer_.data());
    atEnd_ = true;
  }
  return end_ > 0;
}

bool TextReader::ReadLine(std::string& line, std::size_t maxChars) {
  line.clear();
  while (line.size() < maxChars) {
    if (pos_ == end_ && !Refill()) break;
    const char* start = buffer_.data() + pos_;
    const char* stop = buffer_.data() + end_;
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
    pos_ = static_cast<std::size_t>(p - buffer_.data());
    if (!line.empty() && line.back() == '\n') return true;
  }
  return !line.empty();
}

void TextReader::SkipRestOfLine() {
  while (pos_ < end_ || Refill()) {
    const char* start = buffer_.data() + pos_;
    const void* lf = std::memchr(start, '\n', end_ - pos_);
    if (lf) {
      pos_ = static_cast<std::size_t>(static_cast<const char*>(lf) - buffer_.data()) + 1;
      return;
    }
    pos_ = end_;
  }
}

}  // namespace rollcard
