// The files of the operating system, as the program uses them: whole files opened by name and read from the
// start, and new files written beside the one they are to replace. Every call returns 0 or the operating
// system's error number, captured right after the call that failed, so that a missing file is an answer and not
// an exception. Tests put their own Files in place of the system's to fail any chosen call.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace rollcard {

class InputFile {
 public:
  virtual ~InputFile() = default;

  // Reads up to `size` bytes into `data` and sets `got`; 0 bytes at the end of the file. An interrupted call is
  // the implementation's to repeat.
  virtual int Read(char* data, std::size_t size, std::size_t& got) = 0;

  // The file's size in bytes when it was opened, 0 when the system does not tell: a hint for making room,
  // never a limit on what is read.
  virtual std::uint64_t SizeHint() const { return 0; }
};

class OutputFile {
 public:
  // Closes the file when Close has not, ignoring errors: only Close can report them.
  virtual ~OutputFile() = default;

  // Writes some of `data`, at least one byte when it succeeds, and sets `written`.
  virtual int Write(const char* data, std::size_t size, std::size_t& written) = 0;

  // Copies what the system can copy by itself of the rest of `source` into the file, each file from where it
  // stands, and adds the bytes to `copied`: on Linux the kernel's copy, which shares the blocks where the file
  // system can. It may copy nothing, or stop before the end, where the system cannot copy these files: the
  // caller reads and writes whatever is left. The error number of a copy that was made and failed.
  virtual int CopyFrom(InputFile& /*source*/, std::uint64_t& /*copied*/) { return 0; }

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

  // Creates a new, empty file for writing in the folder of `path`, named like ".NAME.tmp-XXXXXX" after its file
  // name, and sets `temporary` to its path. Its mode and access ACL are those of the regular file at `path` when
  // there is one, else 0666 less the umask; with `privateFile`, group and others get no rights at all and no ACL
  // is taken over. Where the system knows no modes, the folder's permissions apply. Fails with EISDIR when
  // `path` is a directory, as an open of it would. The file is never put on a standard descriptor.
  virtual int CreateTemporary(const std::string& path, bool privateFile, std::string& temporary,
                              std::unique_ptr<OutputFile>& file) = 0;

  // Puts the file `from` in the place of `to`, as a name: a file, or a symbolic or hard link, at `to` is
  // replaced, and whatever it pointed to is never written.
  virtual int Rename(const std::string& from, const std::string& to) = 0;

  // Removes the file `path`.
  virtual int Remove(const std::string& path) = 0;

  // Removes what runs killed while writing `path` left behind: the temporary files of `path` that are regular
  // files of this user's, older than `age`. Best effort: nothing is reported.
  virtual void RemoveStaleTemporaries(const std::string& path, std::chrono::seconds age) = 0;

  // How many bytes a writer collects before each Write call.
  virtual std::size_t WriteBufferSize() const { return std::size_t{1} << 16; }
};

// The files of the operating system the program was built for.
Files& SystemFiles();

// The folder part of `path` with its separator ("" for a bare name), and the rest.
std::string FolderOf(const std::string& path);
std::string FileNameOf(const std::string& path);

// The start of the names of the temporary files of `path`: "dir/.NAME.tmp-".
std::string TemporaryPrefix(const std::string& path);

// The NAME of `name`, a bare name, when it has exactly the form of a temporary one, ".NAME.tmp-" and six
// letters or digits; none for any other name. Allocates nothing.
std::optional<std::string_view> NameOfTemporary(std::string_view name);

// Whether `name` is a temporary file of a file whose name is `fileName`. Allocates nothing.
inline bool IsTemporaryOf(std::string_view name, std::string_view fileName) {
  return NameOfTemporary(name) == fileName;
}

}  // namespace rollcard
