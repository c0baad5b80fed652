#include "report/text_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "input/file_error.h"

namespace rollcard {

WriteCalls& ReportWriteCalls() {
  static WriteCalls calls{::write, ::close, 1 << 16};
  return calls;
}

TextWriter::TextWriter(std::string path) : path_(std::move(path)) {
  // Twice the configured size, so that a chunk translated to CR LF always fits behind a flush. The buffer
  // comes first: a failed allocation after the open would leak the descriptor.
  buffer_.resize(std::max<std::size_t>(ReportWriteCalls().bufferSize, 2) * 2);
  fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    int code = errno;  // before the path is copied into the error, which may allocate
    throw FileError(FileError::Op::Open, path_, code);
  }
}

TextWriter::~TextWriter() {
  if (fd_ >= 0) ReportWriteCalls().close(fd_);
}

void TextWriter::Write(std::string_view text) {
  const std::size_t flushAt = buffer_.size() / 2;
  while (!text.empty()) {
    if (used_ >= flushAt) Flush();
    // Copy up to the next LF, then put CR LF in its place; the buffer has room for that behind flushAt.
    std::size_t take = std::min(text.size(), flushAt - used_);
    const void* lf = std::memchr(text.data(), '\n', take);
    std::size_t plain = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - text.data()) : take;
    std::memcpy(buffer_.data() + used_, text.data(), plain);
    used_ += plain;
    text.remove_prefix(plain);
    if (lf) {
      buffer_[used_++] = '\r';
      buffer_[used_++] = '\n';
      text.remove_prefix(1);
    }
  }
}

void TextWriter::Flush() {
  const char* data = buffer_.data();
  std::size_t left = used_;
  used_ = 0;
  // After the first error nothing more reaches the file: the report is already lost.
  while (left > 0 && error_ == 0) {
    ssize_t written = ReportWriteCalls().write(fd_, data, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      error_ = written < 0 ? errno : EIO;
      break;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
}

void TextWriter::Close() {
  Flush();
  int fd = fd_;
  fd_ = -1;
  if (ReportWriteCalls().close(fd) != 0 && error_ == 0) error_ = errno;
  if (error_ != 0) throw FileError(FileError::Op::Write, path_, error_);
}

}  // namespace rollcard
