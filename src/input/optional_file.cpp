#include "input/optional_file.h"

#include <cerrno>

namespace rollcard {

std::optional<TextReader> OpenOptionalFile(const OptionalFile& file, Files& files, Console& console) {
  std::optional<TextReader> reader;
  if (int code = TextReader::Open(files, file.path, reader)) {
    console.Write(code == ENOENT ? std::string(file.whenMissing)
                                 : FileError(FileError::Op::Open, file.path, code).Message());
    return std::nullopt;
  }
  console.Write("Processing " + std::string(file.countLabel) + " from [" + file.path + "]...");
  return reader;
}

void EndOptionalFile(const OptionalFile& file, Console& console, std::int64_t count) {
  console.Write("done.\n  " + std::to_string(count) + " " + std::string(file.countLabel) + "\n");
}

}  // namespace rollcard
