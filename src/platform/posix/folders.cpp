#include "platform/folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <utility>

#include "platform/files.h"
#include "platform/posix/descriptor.h"

namespace rollcard {

namespace {

EntryKind KindOf(mode_t mode) {
  if (S_ISLNK(mode)) return EntryKind::Link;
  if (S_ISDIR(mode)) return EntryKind::Folder;
  if (S_ISREG(mode)) return EntryKind::File;
  return EntryKind::Other;  // a device, a FIFO or a socket: never opened
}

void Describe(const struct stat& info, FolderEntry& entry) {
  entry.kind = KindOf(info.st_mode);
  entry.modified =
      std::chrono::system_clock::from_time_t(info.st_mtim.tv_sec) +
      std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::nanoseconds(info.st_mtim.tv_nsec));
  std::tm local{};
  localtime_r(&info.st_mtim.tv_sec, &local);
  entry.modifiedDay = Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// A descriptor of a folder opened with O_NOFOLLOW; every call works relative to it.
class PosixOpenFolder : public OpenFolder {
 public:
  explicit PosixOpenFolder(int fd) : fd_(fd) {}
  ~PosixOpenFolder() override { ::close(fd_); }
  PosixOpenFolder(const PosixOpenFolder&) = delete;
  PosixOpenFolder& operator=(const PosixOpenFolder&) = delete;

  int List(std::vector<FolderEntry>& entries) override {
    entries.clear();
    // A descriptor of its own for the walk, which closedir closes; "." of the folder held, never its name.
    const int fd = posix::AboveStandard(::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd < 0) return errno;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
      const int code = errno;
      ::close(fd);
      return code;
    }
    int code = 0;
    try {
      for (;;) {
        errno = 0;
        const dirent* found = ::readdir(dir);
        if (!found) {
          code = errno;  // 0 at the end of the folder
          break;
        }
        const std::string name = found->d_name;
        if (name == "." || name == "..") continue;
        struct stat info {};
        if (::fstatat(::dirfd(dir), found->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
          // Gone since the folder was read: it is no entry any more.
          if (errno == ENOENT) continue;
          code = errno;
          break;
        }
        FolderEntry& entry = entries.emplace_back();
        entry.name = name;
        Describe(info, entry);
      }
    } catch (...) {
      ::closedir(dir);
      throw;
    }
    ::closedir(dir);
    return code;
  }

  int Open(const std::string& name, std::unique_ptr<OpenFolder>& folder) override {
    return OpenAt(fd_, name.c_str(), folder);
  }

  int MakePrivate(const std::string& name) override { return ::mkdirat(fd_, name.c_str(), 0700) == 0 ? 0 : errno; }

  int MakeTemporary(const std::string& target, std::string& made) override {
    const std::string prefix = TemporaryPrefix(target);
    std::string name = prefix + "XXXXXX";
    for (int attempt = 0; attempt < 100; ++attempt) {
      DrawSuffix(name, prefix.size());
      if (int code = MakePrivate(name); code != EEXIST) {
        if (code == 0) made = std::move(name);
        return code;
      }
    }
    return EEXIST;
  }

  int CreateNewFile(const std::string& name, std::unique_ptr<OutputFile>& file) override {
    // The object first: a failed allocation after the open would leave the file open.
    auto created = std::make_unique<posix::OutputDescriptor>();
    created->fd = posix::AboveStandard(
        ::openat(fd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (created->fd < 0) return errno;
    // Exactly 0600, whatever the umask took away.
    if (::fchmod(created->fd, S_IRUSR | S_IWUSR) != 0) {
      const int code = errno;
      created.reset();
      ::unlinkat(fd_, name.c_str(), 0);
      return code;
    }
    file = std::move(created);
    return 0;
  }

  int Rename(const std::string& from, const std::string& to) override {
    // renameat() would put a folder in the place of an empty one; here nothing may stand at `to`.
    struct stat info {};
    if (::fstatat(fd_, to.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
    if (errno != ENOENT) return errno;
    return ::renameat(fd_, from.c_str(), fd_, to.c_str()) == 0 ? 0 : errno;
  }

  int RemoveFile(const std::string& name) override { return ::unlinkat(fd_, name.c_str(), 0) == 0 ? 0 : errno; }

  int RemoveFolder(const std::string& name) override {
    return ::unlinkat(fd_, name.c_str(), AT_REMOVEDIR) == 0 ? 0 : errno;
  }

  void Sync() override { ::fsync(fd_); }

  // Opens the folder `name` relative to `at` (AT_FDCWD: the current folder), refusing a link in its place.
  static int OpenAt(int at, const char* name, std::unique_ptr<OpenFolder>& folder) {
    // The object's room first, so that a failed allocation leaves no descriptor open.
    auto opened = std::make_unique<PosixOpenFolder>(-1);
    opened->fd_ = posix::AboveStandard(::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (opened->fd_ < 0) return errno;
    folder = std::move(opened);
    return 0;
  }

 private:
  // Six letters or digits in place of the last six characters of `name` from `start`, drawn from the system's
  // random source, as mkdtemp draws them.
  static void DrawSuffix(std::string& name, std::size_t start) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::random_device source;
    for (std::size_t i = start; i < name.size(); ++i) name[i] = kAlphabet[source() % (sizeof kAlphabet - 1)];
  }

  int fd_;
};

class PosixFolders : public Folders {
 public:
  int Inspect(const std::string& path, FolderEntry& entry) override {
    entry = FolderEntry{};
    std::size_t slash = path.rfind('/');
    entry.name = slash == std::string::npos ? path : path.substr(slash + 1);
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT ? 0 : errno;
    Describe(info, entry);
    return 0;
  }

  int Open(const std::string& path, bool create, std::unique_ptr<OpenFolder>& folder) override {
    // Whatever stands at the name once mkdir has run is what is opened, and a link there is refused.
    if (create && ::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    return PosixOpenFolder::OpenAt(AT_FDCWD, path.c_str(), folder);
  }
};

}  // namespace

Folders& SystemFolders() {
  static PosixFolders folders;
  return folders;
}

}  // namespace rollcard
