// Writes a report file as text: every "\n" becomes CR LF. The first error of any write, of the final flush or
// of the close is kept, and Close reports it, so that a writer can finish its pass and fail once, at the end.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace rollcard {

class TextWriter {
 public:
  // Creates `path` through `files`, or empties it when it exists. Throws FileError (Open) with the error number.
  TextWriter(Files& files, std::string path);

  void Write(std::string_view text);

  // Flushes and closes the file. Throws FileError (Write) with the first error of the file's life.
  void Close();

 private:
  void Flush();

  std::string path_;
  std::vector<char> buffer_;
  std::unique_ptr<OutputFile> file_;
  std::size_t used_ = 0;
  int error_ = 0;
};

}  // namespace rollcard
