#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/files.h"
#include "platform/posix/descriptor.h"
#include "platform/process.h"

namespace rollcard {

namespace {

class PosixInputFile : public InputFile {
 public:
  ~PosixInputFile() override {
    if (fd >= 0) ::close(fd);
  }
  int Read(char* data, std::size_t size, std::size_t& got) override { return posix::ReadSome(fd, data, size, got); }
  std::uint64_t SizeHint() const override { return size; }
  int fd = -1;
  std::uint64_t size = 0;
};

class PosixOutputFile : public OutputFile {
 public:
  ~PosixOutputFile() override {
    if (fd >= 0) ::close(fd);
  }
  int Write(const char* data, std::size_t size, std::size_t& written) override {
    if (int code = posix::WriteSome(fd, data, size, written)) return code;
    StartWriteback(written);
    return 0;
  }
  int Sync() override { return ::fsync(fd) == 0 ? 0 : errno; }
  int Close() override {
    int result = ::close(fd);
    fd = -1;
    // A close that fails, even when interrupted, leaves the descriptor closed on Linux: never retried.
    return result == 0 ? 0 : errno;
  }
  int fd = -1;

 private:
  // The report is synced before it takes its name. Left to the end, that sync waits for the whole file to
  // reach the disk; started on each few megabytes as they are written, the disk works while the report is
  // made, and the sync waits for the last few only. A hint: its errors are the sync's to report.
  void StartWriteback(std::size_t written) {
#ifdef SYNC_FILE_RANGE_WRITE
    constexpr off_t kChunk = off_t{4} << 20;
    end_ += static_cast<off_t>(written);
    if (end_ - started_ >= kChunk) {
      ::sync_file_range(fd, started_, end_ - started_, SYNC_FILE_RANGE_WRITE);
      started_ = end_;
    }
#else
    (void)written;
#endif
  }

  off_t started_ = 0;  // the start of what has been written but not yet handed to the disk
  off_t end_ = 0;
};

class PosixFiles : public Files {
 public:
  int OpenForReading(const std::string& path, std::unique_ptr<InputFile>& file) override {
    // The object first: a failed allocation after the open would leak the descriptor.
    auto opened = std::make_unique<PosixInputFile>();
    opened->fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (opened->fd < 0) return errno;
    // Opening a directory for reading succeeds here; the first read would fail. Refuse it now, as on Windows.
    struct stat info {};
    if (::fstat(opened->fd, &info) != 0) return errno;
    if (S_ISDIR(info.st_mode)) return EISDIR;
    if (S_ISREG(info.st_mode)) opened->size = static_cast<std::uint64_t>(info.st_size);
    file = std::move(opened);
    return 0;
  }

  int CreateTemporary(const std::string& path, bool privateFile, std::string& temporary,
                      std::unique_ptr<OutputFile>& file) override {
    mode_t mode = 0;
    struct stat target {};
    if (::lstat(path.c_str(), &target) == 0) {
      if (S_ISDIR(target.st_mode)) return EISDIR;
      // A link at the name is replaced like any file, but its target's mode is no business of ours.
      mode = S_ISREG(target.st_mode) ? (target.st_mode & 0777) : DefaultMode();
    } else if (errno == ENOENT) {
      mode = DefaultMode();
    } else {
      return errno;
    }
    if (privateFile) mode &= ~mode_t{077};

    // Everything that may allocate comes before the file exists, so that a failure leaves nothing behind.
    auto created = std::make_unique<PosixOutputFile>();
    temporary = TemporaryPrefix(path) + "XXXXXX";
    created->fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (created->fd < 0) return errno;
    SetPendingTemporary(temporary);
    // mkostemp makes it 0600; the umask plays no part in fchmod, so the mode is exactly the one chosen above.
    if (::fchmod(created->fd, mode) != 0) {
      int code = errno;
      created.reset();
      Remove(temporary);
      return code;
    }
    file = std::move(created);
    return 0;
  }

  int Rename(const std::string& from, const std::string& to) override {
    if (::rename(from.c_str(), to.c_str()) != 0) return errno;
    SetPendingTemporary({});
    SyncFolderOf(to);
    return 0;
  }

  int Remove(const std::string& path) override {
    int result = ::unlink(path.c_str()) == 0 ? 0 : errno;
    SetPendingTemporary({});
    return result;
  }

  void RemoveStaleTemporaries(const std::string& path, std::chrono::seconds age) override {
    const std::string folder = FolderOf(path);
    const std::string fileName = FileNameOf(path);
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return;
    const std::time_t oldest = std::time(nullptr) - static_cast<std::time_t>(age.count());
    std::string entryPath;
    try {
      while (const dirent* entry = ::readdir(dir)) {
        if (!IsTemporaryOf(entry->d_name, fileName)) continue;
        entryPath = folder + entry->d_name;
        struct stat info {};
        if (::lstat(entryPath.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_mtime < oldest) {
          ::unlink(entryPath.c_str());
        }
      }
    } catch (...) {
      ::closedir(dir);
      throw;
    }
    ::closedir(dir);
  }

 private:
  static mode_t DefaultMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
  }

  // The rename itself on the device, not only the file's bytes. Best effort: the report is in place already.
  static void SyncFolderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
  }
};

}  // namespace

Files& SystemFiles() {
  static PosixFiles files;
  return files;
}

}  // namespace rollcard
