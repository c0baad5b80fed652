// Writes a report file as text: every "\n" becomes CR LF. The first error of any write, of the final flush or
// of the close is kept, and Close reports it, so that a writer can finish its pass and fail once, at the end.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rollcard {

// The system calls through which every report reaches its file. Tests replace them to make a chosen call fail.
struct WriteCalls {
  ssize_t (*write)(int fd, const void* data, std::size_t size);
  int (*close)(int fd);
  std::size_t bufferSize;  // bytes collected before each write call
};

// The calls in use: ::write, ::close and a 64 KiB buffer unless a test changed them.
WriteCalls& ReportWriteCalls();

class TextWriter {
 public:
  // Creates `path`, or empties it when it exists. Throws FileError (Open) with errno.
  explicit TextWriter(std::string path);
  // Closes the file if Close has not, ignoring errors: only Close can report them.
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  void Write(std::string_view text);

  // Flushes and closes the file. Throws FileError (Write) with the first error of the file's life.
  void Close();

 private:
  void Flush();

  std::string path_;
  int fd_ = -1;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  int error_ = 0;
};

}  // namespace rollcard
