#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files.h"

namespace rollcard {

namespace {

class PosixInputFile : public InputFile {
 public:
  ~PosixInputFile() override {
    if (fd >= 0) ::close(fd);
  }
  int Read(char* data, std::size_t size, std::size_t& got) override {
    ssize_t n;
    do {
      n = ::read(fd, data, size);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return errno;
    got = static_cast<std::size_t>(n);
    return 0;
  }
  int fd = -1;
};

class PosixOutputFile : public OutputFile {
 public:
  ~PosixOutputFile() override {
    if (fd >= 0) ::close(fd);
  }
  int Write(const char* data, std::size_t size, std::size_t& written) override {
    ssize_t n;
    do {
      n = ::write(fd, data, size);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return errno;
    if (n == 0) return EIO;
    written = static_cast<std::size_t>(n);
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
    file = std::move(opened);
    return 0;
  }

  int Create(const std::string& path, std::unique_ptr<OutputFile>& file) override {
    auto created = std::make_unique<PosixOutputFile>();
    created->fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (created->fd < 0) return errno;
    file = std::move(created);
    return 0;
  }
};

}  // namespace

Files& SystemFiles() {
  static PosixFiles files;
  return files;
}

}  // namespace rollcard
