#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <climits>
#include <cstdint>

#include "platform/files.h"
#include "platform/process.h"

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

// The C runtime's error number for a Windows error code, for the calls that report only the latter.
int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    default:
      return EIO;
  }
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
  std::uint64_t SizeHint() const override { return size; }
  int fd = -1;
  std::uint64_t size = 0;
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
    struct _stat64 info {};
    if (_fstat64(opened->fd, &info) == 0 && (info.st_mode & _S_IFMT) == _S_IFREG) {
      opened->size = static_cast<std::uint64_t>(info.st_size);
    }
    file = std::move(opened);
    return 0;
  }

  int CreateTemporary(const std::string& path, bool /*privateFile: the folder's permissions apply*/,
                      std::string& temporary, std::unique_ptr<OutputFile>& file) override {
    if (IsDirectory(path)) return EISDIR;
    auto created = std::make_unique<WindowsOutputFile>();
    const std::string prefix = TemporaryPrefix(path);
    temporary = prefix + "XXXXXX";
    for (int attempt = 0; attempt < 100; ++attempt) {
      NameTemporary(temporary, prefix.size());
      if (_sopen_s(&created->fd, temporary.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                   _SH_DENYNO, _S_IREAD | _S_IWRITE) == 0) {
        SetPendingTemporary(temporary);
        file = std::move(created);
        return 0;
      }
      created->fd = -1;
      if (errno != EEXIST) return OpenError(path);
    }
    return EEXIST;
  }

  int Rename(const std::string& from, const std::string& to) override {
    if (!MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return ErrnoOf(GetLastError());
    }
    SetPendingTemporary({});
    return 0;
  }

  int Remove(const std::string& path) override {
    int result = _unlink(path.c_str()) == 0 ? 0 : errno;
    SetPendingTemporary({});
    return result;
  }

  void RemoveStaleTemporaries(const std::string& path, std::chrono::seconds age) override {
    const std::string folder = FolderOf(path);
    const std::string fileName = FileNameOf(path);
    const std::string pattern = TemporaryPrefix(path) + "*";
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    // File times count 100-nanosecond steps.
    const std::uint64_t oldest = ToTicks(now) - static_cast<std::uint64_t>(age.count()) * 10'000'000u;
    std::string entryPath;
    try {
      do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !IsTemporaryOf(found.cFileName, fileName)) continue;
        if (ToTicks(found.ftLastWriteTime) >= oldest) continue;
        entryPath = folder + found.cFileName;
        DeleteFileA(entryPath.c_str());
      } while (FindNextFileA(search, &found));
    } catch (...) {
      FindClose(search);
      throw;
    }
    FindClose(search);
  }

 private:
  static std::uint64_t ToTicks(FILETIME time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  }

  // Six letters or digits after `start`, different on every call of the process and across processes.
  static void NameTemporary(std::string& name, std::size_t start) {
    static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    static std::uint64_t state = (static_cast<std::uint64_t>(GetCurrentProcessId()) << 32) ^ GetTickCount64();
    state = state * 6364136223846793005u + 1442695040888963407u;
    std::uint64_t bits = state >> 16;
    for (std::size_t i = start; i < name.size(); ++i, bits /= 62) name[i] = kDigits[bits % 62];
  }
};

}  // namespace

Files& SystemFiles() {
  static WindowsFiles files;
  return files;
}

}  // namespace rollcard
