#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <windows.h>
// After windows.h, which it needs.
#include <aclapi.h>

#include <cerrno>
#include <climits>
#include <cstdint>

#include "platform/files.h"
#include "platform/windows/error_number.h"
#include "platform/windows/output_file.h"
#include "platform/windows/temporary_name.h"

namespace rollcard {

namespace {

using windows::kMaxChunk;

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
  std::uint64_t SizeHint() const override { return size; }
  int fd = -1;
  std::uint64_t size = 0;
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
    auto created = std::make_unique<windows::OutputDescriptor>();
    const std::string prefix = TemporaryPrefix(path);
    temporary = prefix + "XXXXXX";
    for (int attempt = 0; attempt < 100; ++attempt) {
      if (int code = windows::DrawTemporaryName(temporary, prefix.size())) return code;
      // Open so that it can be deleted while open: the console control handler deletes it under the writer.
      HANDLE handle =
          CreateFileA(temporary.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_EXISTS) continue;
        return windows::ErrnoOf(error);
      }
      created->fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
      if (created->fd < 0) {
        const int code = errno;
        CloseHandle(handle);
        DeleteFileA(temporary.c_str());
        return code;
      }
      file = std::move(created);
      return 0;
    }
    return EEXIST;
  }

  int Rename(const std::string& from, const std::string& to) override {
    if (!MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return windows::ErrnoOf(GetLastError());
    }
    return 0;
  }

  int Remove(const std::string& path) override { return _unlink(path.c_str()) == 0 ? 0 : errno; }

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
    TokenSid owner;
    std::string entryPath;
    try {
      // Only what a run of ours made and left: plain files of exactly that name's form with the owner that this
      // process gives its files. A user's file, a link, or another user's file of that name stays.
      do {
        if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ||
            !IsTemporaryOf(found.cFileName, fileName) || ToTicks(found.ftLastWriteTime) >= oldest) {
          continue;
        }
        entryPath = folder + found.cFileName;
        if (owner.Owns(entryPath)) DeleteFileA(entryPath.c_str());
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

  // The user that this process runs as, and the owner that it gives the files it creates (for an elevated
  // administrator the Administrators group), and whether a file has one of them. Owns nothing when they
  // cannot be had.
  class TokenSid {
   public:
    TokenSid() {
      HANDLE token = nullptr;
      if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return;
      DWORD size = 0;
      if (GetTokenInformation(token, TokenUser, user_, sizeof user_, &size)) {
        sids_[0] = reinterpret_cast<TOKEN_USER*>(user_)->User.Sid;
      }
      if (GetTokenInformation(token, TokenOwner, owner_, sizeof owner_, &size)) {
        sids_[1] = reinterpret_cast<TOKEN_OWNER*>(owner_)->Owner;
      }
      CloseHandle(token);
    }
    bool Owns(const std::string& path) const {
      PSID owner = nullptr;
      PSECURITY_DESCRIPTOR descriptor = nullptr;
      if (GetNamedSecurityInfoA(path.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                                nullptr, &descriptor) != ERROR_SUCCESS) {
        return false;
      }
      bool owns = false;
      for (PSID sid : sids_) owns = owns || (owner && sid && EqualSid(owner, sid));
      LocalFree(descriptor);
      return owns;
    }

   private:
    alignas(TOKEN_USER) unsigned char user_[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    alignas(TOKEN_OWNER) unsigned char owner_[sizeof(TOKEN_OWNER) + SECURITY_MAX_SID_SIZE];
    PSID sids_[2] = {nullptr, nullptr};
  };
};

}  // namespace

Files& SystemFiles() {
  static WindowsFiles files;
  return files;
}

}  // namespace rollcard
