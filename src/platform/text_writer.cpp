#include "platform/text_writer.h"

#include <algorithm>
#include <cstring>

#include "platform/file_error.h"

namespace rollcard {

TextWriter::TextWriter(Files& files, std::string path, bool privateFile)
    : files_(files),
      path_(std::move(path)),
      // Twice the write size, so that a chunk translated to CR LF always fits behind a flush. The buffer comes
      // before the file: a failed allocation after the open would leave it behind.
      buffer_(std::max<std::size_t>(files.WriteBufferSize(), 2) * 2) {
  files_.RemoveStaleTemporaries(path_, kStaleTemporaryAge);
  if (int code = files_.CreateTemporary(path_, privateFile, temporary_, file_)) {
    file_.reset();
    throw FileError(FileError::Op::Open, path_, code);
  }
}

TextWriter::~TextWriter() { Discard(); }

void TextWriter::Discard() {
  if (!file_) return;
  file_.reset();  // closes it, if Close has not
  files_.Remove(temporary_);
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
    std::size_t written = 0;
    error_ = file_->Write(data, left, written);
    data += written;
    left -= written;
  }
}

void TextWriter::Close() {
  Flush();
  if (error_ == 0) error_ = file_->Sync();
  int closed = file_->Close();
  if (error_ == 0) error_ = closed;
  if (error_ == 0) error_ = files_.Rename(temporary_, path_);
  if (error_ != 0) {
    Discard();
    throw FileError(FileError::Op::Write, path_, error_);
  }
  file_.reset();  // in place: nothing left to remove
}

}  // namespace rollcard
