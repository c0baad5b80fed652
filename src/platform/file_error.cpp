#include "platform/file_error.h"

namespace rollcard {

namespace {

const char* Verb(FileError::Op op) {
  switch (op) {
    case FileError::Op::Open:
      return "opening";
    case FileError::Op::Read:
      return "reading";
    case FileError::Op::Write:
      return "writing";
  }
  return "using";
}

}  // namespace

FileError::FileError(Op op, std::string path, int code)
    : std::runtime_error("file error"), op_(op), path_(std::move(path)), code_(code) {}

std::string FileError::Message() const {
  return std::string("Error ") + Verb(op_) + " file " + path_ + " (" + std::to_string(code_) + ").\n";
}

}  // namespace rollcard
