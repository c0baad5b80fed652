#include "input/edited_text.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "model/utf8.h"

namespace rollcard {

namespace {

constexpr std::size_t kChunk = std::size_t{1} << 16;
constexpr char kCtrlZ = 0x1A;

// Reads the file a piece at a time and hands on what the piece says as 8-bit text; the bytes of a character that
// the piece's end cut stay for the next one.
class EditedText : public InputFile {
 public:
  explicit EditedText(std::unique_ptr<InputFile> file) : file_(std::move(file)), raw_(kChunk) {}

  int Read(char* data, std::size_t size, std::size_t& got) override {
    got = 0;
    while (next_ == text_.size()) {
      if (ended_ || size == 0) return 0;
      text_.clear();
      next_ = 0;
      if (int code = Decode()) return code;
    }
    got = std::min(size, text_.size() - next_);
    std::memcpy(data, text_.data() + next_, got);
    next_ += got;
    return 0;
  }

 private:
  enum class Form { Unknown, Bytes, Utf16LittleEndian, Utf16BigEndian };

  // Reads the next piece of the file after the bytes kept from the last one, and makes text_ of what it can.
  int Decode() {
    std::size_t got = 0;
    // An error leaves everything as it was, so that an interrupted read can be asked again.
    if (int code = file_->Read(raw_.data() + kept_, raw_.size() - kept_, got)) return code;
    const std::size_t size = kept_ + got;
    const bool atEnd = got == 0;
    if (form_ == Form::Unknown) {
      if (size < 2 && !atEnd) {
        kept_ = size;
        return 0;
      }
      const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(raw_[i]); };
      form_ = size < 2                             ? Form::Bytes
              : byte(0) == 0xFF && byte(1) == 0xFE ? Form::Utf16LittleEndian
              : byte(0) == 0xFE && byte(1) == 0xFF ? Form::Utf16BigEndian
                                                   : Form::Bytes;
    }
    const std::size_t used = form_ == Form::Bytes ? TakeBytes(size) : TakeUtf16(size, atEnd);
    if (used == kInvalid) return EILSEQ;
    kept_ = size - used;
    std::memmove(raw_.data(), raw_.data() + used, kept_);
    if (atEnd) {
      // What is left at the end is half a code unit, or a surrogate whose pair never came.
      if (kept_ != 0) return EILSEQ;
      ended_ = true;
    }
    return 0;
  }

  static constexpr std::size_t kInvalid = SIZE_MAX;

  std::size_t TakeBytes(std::size_t size) {
    std::size_t length = size;
    // Nothing after a Ctrl-Z is read, and so nothing after it can make the file unreadable.
    if (const void* z = std::memchr(raw_.data(), kCtrlZ, size)) {
      length = static_cast<std::size_t>(static_cast<const char*>(z) - raw_.data()) + 1;
      ended_ = true;
    }
    if (std::memchr(raw_.data(), '\0', length)) return kInvalid;
    text_.append(raw_.data(), length);
    return length;
  }

  // Takes the whole code units and surrogate pairs of the first `size` bytes, `atEnd` when no more follow; the
  // number of bytes taken. Every line end becomes an LF: CR LF, LF, and a CR alone, as Notepad keeps the line
  // ends of a file that came from elsewhere.
  std::size_t TakeUtf16(std::size_t size, bool atEnd) {
    const bool little = form_ == Form::Utf16LittleEndian;
    const auto unit = [&](std::size_t i) -> char32_t {
      const auto first = static_cast<unsigned char>(raw_[i]);
      const auto second = static_cast<unsigned char>(raw_[i + 1]);
      return little ? first | (second << 8) : (first << 8) | second;
    };
    std::size_t i = 0;
    while (i + 2 <= size && !ended_) {
      char32_t code = unit(i);
      if (code == 0 || (code >= 0xDC00 && code <= 0xDFFF)) return kInvalid;
      if (code >= 0xD800 && code <= 0xDBFF) {
        if (i + 4 > size) break;  // its pair is in the next piece, or missing
        const char32_t low = unit(i + 2);
        if (low < 0xDC00 || low > 0xDFFF) return kInvalid;
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
      if (code == '\r') {
        if (i + 4 > size && !atEnd) break;  // what follows it is in the next piece
        if (i + 4 <= size && unit(i + 2) == '\n') {
          i += 2;  // the LF ends the line
          continue;
        }
        code = '\n';
      }
      i += 2;
      AppendUtf8(text_, code);
      ended_ = code == static_cast<char32_t>(kCtrlZ);
    }
    return i;
  }

  std::unique_ptr<InputFile> file_;
  std::vector<char> raw_;
  std::size_t kept_ = 0;  // bytes at the start of raw_ that wait for the rest of their character
  Form form_ = Form::Unknown;
  std::string text_;  // what the file says as 8-bit text, handed out from next_
  std::size_t next_ = 0;
  bool ended_ = false;
};

}  // namespace

std::unique_ptr<InputFile> ReadAsEditedText(std::unique_ptr<InputFile> file) {
  return std::make_unique<EditedText>(std::move(file));
}

}  // namespace rollcard
