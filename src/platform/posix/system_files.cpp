#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/files.h"
#include "platform/posix/descriptor.h"

namespace rollcard {

namespace {

// The extended attribute that holds a file's access ACL, where the file system has ACLs.
constexpr const char* kAccessAcl = "system.posix_acl_access";

bool NoAcl(int code) { return code == ENODATA || code == ENOTSUP; }

// The access ACL of the file at `path` as its attribute's bytes, empty when it has none or its file system
// knows none: 0 or the error number.
int ReadAccessAcl(const std::string& path, std::string& acl) {
  // Asked for its size, then for the bytes; ERANGE means that it grew in between.
  for (int attempt = 0; attempt < 3; ++attempt) {
    ssize_t size = ::lgetxattr(path.c_str(), kAccessAcl, nullptr, 0);
    if (size < 0) return NoAcl(errno) ? 0 : errno;
    acl.resize(static_cast<std::size_t>(size));
    size = ::lgetxattr(path.c_str(), kAccessAcl, acl.data(), acl.size());
    if (size >= 0) {
      acl.resize(static_cast<std::size_t>(size));
      return 0;
    }
    if (errno != ERANGE) return NoAcl(errno) ? 0 : errno;
  }
  return ERANGE;
}

// Gives the new file `mode` and, with `keepAcl`, exactly the access ACL `acl` of the file it replaces: one that
// a default ACL of the folder gave it is removed when that file had none. Without its ACL a report's group bits
// would stand for the owning group rather than the ACL's mask, and that group would gain what named users had.
int SetPermissions(int fd, mode_t mode, bool keepAcl, const std::string& acl) {
  // mkostemp makes it 0600; the umask plays no part in fchmod, so the mode is exactly the one chosen.
  if (::fchmod(fd, mode) != 0) return errno;
  if (!keepAcl) return 0;
  if (!acl.empty()) return ::fsetxattr(fd, kAccessAcl, acl.data(), acl.size(), 0) == 0 ? 0 : errno;
  return ::fremovexattr(fd, kAccessAcl) == 0 || NoAcl(errno) ? 0 : errno;
}

class PosixFiles : public Files {
 public:
  int OpenForReading(const std::string& path, std::unique_ptr<InputFile>& file) override {
    // The object first: a failed allocation after the open would leak the descriptor.
    auto opened = std::make_unique<posix::InputDescriptor>();
    opened->fd = posix::AboveStandard(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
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
    bool replacing = false;
    struct stat target {};
    if (::lstat(path.c_str(), &target) == 0) {
      if (S_ISDIR(target.st_mode)) return EISDIR;
      // A link at the name is replaced like any file, but its target's permissions are no business of ours.
      replacing = S_ISREG(target.st_mode);
      mode = replacing ? (target.st_mode & 0777) : DefaultMode();
    } else if (errno == ENOENT) {
      mode = DefaultMode();
    } else {
      return errno;
    }
    // A private file takes no ACL over: its named users would read what group and others may not.
    if (privateFile) mode &= ~mode_t{077};
    const bool keepAcl = replacing && !privateFile;

    // Everything that may allocate comes before the file exists, so that a failure leaves nothing behind.
    std::string acl;
    if (keepAcl) {
      if (int code = ReadAccessAcl(path, acl)) return code;
    }
    auto created = std::make_unique<posix::OutputDescriptor>();
    temporary = TemporaryPrefix(path) + "XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    created->fd = posix::AboveStandard(fd);
    if (int code = created->fd < 0 ? errno : SetPermissions(created->fd, mode, keepAcl, acl)) {
      created.reset();
      ::unlink(temporary.c_str());
      return code;
    }
    file = std::move(created);
    return 0;
  }

  int Rename(const std::string& from, const std::string& to) override {
    if (::rename(from.c_str(), to.c_str()) != 0) return errno;
    SyncFolderOf(to);
    return 0;
  }

  int Remove(const std::string& path) override { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

  void RemoveStaleTemporaries(const std::string& path, std::chrono::seconds age) override {
    const std::string folder = FolderOf(path);
    const std::string fileName = FileNameOf(path);
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return;
    const std::time_t oldest = std::time(nullptr) - static_cast<std::time_t>(age.count());
    const uid_t user = ::geteuid();
    // Only what a run of ours made and left: our own regular files of exactly that name's form. A user's
    // file, a link, or another user's file of that name stays, whatever its age.
    while (const dirent* entry = ::readdir(dir)) {
      if (!IsTemporaryOf(entry->d_name, fileName)) continue;
      struct stat info {};
      if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
          info.st_uid == user && info.st_mtime < oldest) {
        ::unlinkat(::dirfd(dir), entry->d_name, 0);
      }
    }
    ::closedir(dir);
  }

 private:
  // The umask can only be read by setting it, which is the whole process's: read once, so that reports
  // written at the same time on other threads never meet the 0 set for a moment here.
  static mode_t DefaultMode() {
    static const mode_t mode = [] {
      const mode_t mask = ::umask(0);
      ::umask(mask);
      return static_cast<mode_t>(0666 & ~mask);
    }();
    return mode;
  }

  // The rename itself on the device, not only the file's bytes. Best effort: the report is in place already.
  static void SyncFolderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    posix::SyncFolder(slash == std::string::npos ? "." : path.substr(0, slash + 1));
  }
};

}  // namespace

Files& SystemFiles() {
  static PosixFiles files;
  return files;
}

}  // namespace rollcard
