#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <climits>

#include "platform/files.h"

namespace rollcard {

namespace {

// Reads and writes go in pieces the C runtime's int counts can carry.
constexpr std::size_t kMaxChunk = INT_MAX / 2;

bool IsDirectory(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Windows refuses a directory with "access denied"; say what it is, as on Linux.
int OpenError(const std::string& path) {
  int code = errno;
  return code == EACCES && IsDirectory(path) ? EISDIR : code;
}

class WindowsInputFile : public InputFile {
 public:
  ~WindowsInputFile() override {
    if (fd >= 0) _close(fd);
  }
  int Read(char* data, std::size_t size, std::size_t& got) override {
    int n = _read(fd, data, static_cast<unsigned>(size < kMaxChunk ? size : kMaxChunk));
    if (n < 0) return errno;
    got = static_cast<std::size_t>(n);
    return 0;
  }
  int fd = -1;
};

class WindowsOutputFile : public OutputFile {
 public:
  ~WindowsOutputFile() override {
    if (fd >= 0) _close(fd);
  }
  int Write(const char* data, std::size_t size, std::size_t& written) override {
    int n = _write(fd, data, static_cast<unsigned>(size < kMaxChunk ? size : kMaxChunk));
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    written = static_cast<std::size_t>(n);
    return 0;
  }
  int Sync() override { return _commit(fd) == 0 ? 0 : errno; }
  int Close() override {
    int result = _close(fd);
    fd = -1;
    return result == 0 ? 0 : errno;
  }
  int fd = -1;
};

class WindowsFiles : public Files {
 public:
  // Binary mode: the program's own reading and writing layers handle CR, LF and Ctrl-Z, as on Linux.
  int OpenForReading(const std::string& path, std::unique_ptr<InputFile>& file) override {
    auto opened = std::make_unique<WindowsInputFile>();
    if (_sopen_s(&opened->fd, path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYNO, 0) != 0) {
      opened->fd = -1;
      return OpenError(path);
    }
    file = std::move(opened);
    return 0;
  }

  int Create(const std::string& path, std::unique_ptr<OutputFile>& file) override {
    auto created = std::make_unique<WindowsOutputFile>();
    if (_sopen_s(&created->fd, path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT, _SH_DENYNO,
                 _S_IREAD | _S_IWRITE) != 0) {
      created->fd = -1;
      return OpenError(path);
    }
    file = std::move(created);
    return 0;
  }
};

}  // namespace

Files& SystemFiles() {
  static WindowsFiles files;
  return files;
}

}  // namespace rollcard
