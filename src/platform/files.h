// The files of the operating system, as the program uses them: whole files opened by name, read from the start,
// or written from the start. Every call returns 0 or the operating system's error number, captured right after
// the call that failed, so that a missing file is an answer and not an exception. Tests put their own Files in
// place of the system's to fail any chosen call.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace rollcard {

class InputFile {
 public:
  virtual ~InputFile() = default;

  // Reads up to `size` bytes into `data` and sets `got`; 0 bytes at the end of the file. An interrupted call is
  // the implementation's to repeat.
  virtual int Read(char* data, std::size_t size, std::size_t& got) = 0;
};

class OutputFile {
 public:
  // Closes the file when Close has not, ignoring errors: only Close can report them.
  virtual ~OutputFile() = default;

  // Writes some of `data`, at least one byte when it succeeds, and sets `written`.
  virtual int Write(const char* data, std::size_t size, std::size_t& written) = 0;

  // Puts what was written on the storage device.
  virtual int Sync() = 0;

  // Closes the file; nothing may be called after it.
  virtual int Close() = 0;
};

class Files {
 public:
  virtual ~Files() = default;

  // Opens `path` for reading. A directory fails with EISDIR on every platform.
  virtual int OpenForReading(const std::string& path, std::unique_ptr<InputFile>& file) = 0;

  // Creates `path` for writing, or empties it when it exists. A directory fails with EISDIR.
  virtual int Create(const std::string& path, std::unique_ptr<OutputFile>& file) = 0;

  // How many bytes a writer collects before each Write call.
  virtual std::size_t WriteBufferSize() const { return std::size_t{1} << 16; }
};

// The files of the operating system the program was built for.
Files& SystemFiles();

}  // namespace rollcard
