#include "platform/folders.h"

#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "platform/files.h"
#include "platform/windows/error_number.h"
#include "platform/windows/output_file.h"
#include "platform/windows/temporary_name.h"

namespace rollcard {

namespace {

// `tag` is the reparse point's tag when the attributes say it is one. One that stands for another name (a
// symbolic link, a junction) may lead anywhere, and is a link whatever else it says of itself; so is one whose
// tag is 0, not told (as under Wine). Any other, such as the placeholder of a file or folder kept in the cloud,
// is the file or folder it holds.
void Describe(DWORD attributes, DWORD tag, FILETIME written, FolderEntry& entry) {
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) && (tag == 0 || IsReparseTagNameSurrogate(tag))) {
    entry.kind = EntryKind::Link;
  } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    entry.kind = EntryKind::Folder;
  } else {
    entry.kind = EntryKind::File;
  }
  // File times count 100-nanosecond steps from 1601.
  constexpr std::uint64_t kUnixEpoch = 116444736000000000u;
  const std::uint64_t ticks = (static_cast<std::uint64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime;
  entry.modified =
      std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
          std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>(
              static_cast<std::int64_t>(ticks - kUnixEpoch))));
  // The day as the clock of the time zone showed it then, summer time included.
  SYSTEMTIME utc;
  SYSTEMTIME local;
  if (FileTimeToSystemTime(&written, &utc) && SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
    entry.modifiedDay = Date{local.wYear, local.wMonth, local.wDay};
  }
}

// Windows has no calls relative to a folder's handle that every Windows-like system offers, so a folder is
// held instead: opened without following a reparse point, and without sharing the right to delete, so that
// while it is held it can be neither renamed nor removed, and nothing else can be put at its name. Its
// entries are then reached by its path, which names that same folder as long as the handle is open.
class WindowsOpenFolder : public OpenFolder {
 public:
  explicit WindowsOpenFolder(std::string path) : path_(std::move(path)) {}
  ~WindowsOpenFolder() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  WindowsOpenFolder(const WindowsOpenFolder&) = delete;
  WindowsOpenFolder& operator=(const WindowsOpenFolder&) = delete;

  int List(std::vector<FolderEntry>& entries) override {
    entries.clear();
    WIN32_FIND_DATAA found{};  // a tag left untold stays 0
    const std::string pattern = path_ + "/*";
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return windows::ErrnoOf(GetLastError());
    int code = 0;
    try {
      do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        FolderEntry& entry = entries.emplace_back();
        entry.name = name;
        Describe(found.dwFileAttributes, found.dwReserved0, found.ftLastWriteTime, entry);
      } while (FindNextFileA(search, &found));
      if (GetLastError() != ERROR_NO_MORE_FILES) code = windows::ErrnoOf(GetLastError());
    } catch (...) {
      FindClose(search);
      throw;
    }
    FindClose(search);
    return code;
  }

  int Open(const std::string& name, std::unique_ptr<OpenFolder>& folder) override { return Hold(Inside(name), folder); }

  // The folder's permissions come from its parent: Windows has no modes to set.
  int MakePrivate(const std::string& name) override { return _mkdir(Inside(name).c_str()) == 0 ? 0 : errno; }

  int MakeTemporary(const std::string& target, std::string& made) override {
    const std::string prefix = TemporaryPrefix(target);
    std::string name = prefix + "XXXXXX";
    for (int attempt = 0; attempt < 100; ++attempt) {
      if (int code = windows::DrawTemporaryName(name, prefix.size())) return code;
      if (int code = MakePrivate(name); code != EEXIST) {
        if (code == 0) made = std::move(name);
        return code;
      }
    }
    return EEXIST;
  }

  int CreateNewFile(const std::string& name, std::unique_ptr<OutputFile>& file) override {
    auto created = std::make_unique<windows::OutputDescriptor>();
    const std::string path = Inside(name);
    // CREATE_NEW fails on anything at the name, a link included.
    HANDLE handle = ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return windows::ErrnoOf(GetLastError());
    created->fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (created->fd < 0) {
      const int code = errno;
      CloseHandle(handle);
      DeleteFileA(path.c_str());
      return code;
    }
    file = std::move(created);
    return 0;
  }

  // Rename and the removals allocate nothing: a failed keeping removes what it made with them, also when memory
  // has run out, and the rename comes after the hidden folder's handle, which removing its copies needs, is
  // closed. The C runtime's rename never replaces what stands at `to`.
  int Rename(const std::string& from, const std::string& to) override {
    char source[kLongestPath];
    char target[kLongestPath];
    if (!Inside(from, source) || !Inside(to, target)) return ENAMETOOLONG;
    return std::rename(source, target) == 0 ? 0 : errno;
  }

  int RemoveFile(const std::string& name) override {
    char path[kLongestPath];
    if (!Inside(name, path)) return ENAMETOOLONG;
    return _unlink(path) == 0 ? 0 : errno;
  }
  int RemoveFolder(const std::string& name) override {
    char path[kLongestPath];
    if (!Inside(name, path)) return ENAMETOOLONG;
    return _rmdir(path) == 0 ? 0 : errno;
  }

  // A rename reaches the disk with the file system's journal; there is no folder to flush.
  void Sync() override {}

  // Holds the folder at `path`, refusing a link (ELOOP) or anything but a folder (ENOTDIR) in its place.
  static int Hold(std::string path, std::unique_ptr<OpenFolder>& folder) {
    auto held = std::make_unique<WindowsOpenFolder>(std::move(path));
    held->handle_ =
        CreateFileA(held->path_.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (held->handle_ == INVALID_HANDLE_VALUE) return windows::ErrnoOf(GetLastError());
    FILE_ATTRIBUTE_TAG_INFO info{};
    if (!GetFileInformationByHandleEx(held->handle_, FileAttributeTagInfo, &info, sizeof info)) {
      return windows::ErrnoOf(GetLastError());
    }
    FolderEntry entry;
    Describe(info.FileAttributes, info.ReparseTag, FILETIME{}, entry);
    if (entry.kind == EntryKind::Link) return ELOOP;
    if (entry.kind != EntryKind::Folder) return ENOTDIR;
    folder = std::move(held);
    return 0;
  }

 private:
  std::string Inside(const std::string& name) const { return path_ + "/" + name; }

  // The longest path that Windows takes, in bytes of the ANSI code page.
  static constexpr std::size_t kLongestPath = 32768;

  // The path of `name` in this folder into `path`, without allocating: false when it does not fit.
  bool Inside(const std::string& name, char (&path)[kLongestPath]) const {
    if (path_.size() + 1 + name.size() >= kLongestPath) return false;
    std::memcpy(path, path_.data(), path_.size());
    path[path_.size()] = '/';
    std::memcpy(path + path_.size() + 1, name.data(), name.size());
    path[path_.size() + 1 + name.size()] = '\0';
    return true;
  }

  std::string path_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

class WindowsFolders : public Folders {
 public:
  int Inspect(const std::string& path, FolderEntry& entry) override {
    entry = FolderEntry{};
    const std::size_t slash = path.find_last_of("/\\");
    entry.name = slash == std::string::npos ? path : path.substr(slash + 1);
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) {
      const int code = windows::ErrnoOf(GetLastError());
      return code == ENOENT ? 0 : code;
    }
    // Only a search says which kind of reparse point stands there; when it cannot, it counts as a link.
    DWORD tag = IO_REPARSE_TAG_SYMLINK;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
      WIN32_FIND_DATAA found{};  // a tag left untold stays 0
      HANDLE search = FindFirstFileA(path.c_str(), &found);
      if (search != INVALID_HANDLE_VALUE) {
        tag = found.dwReserved0;
        FindClose(search);
      }
    }
    Describe(data.dwFileAttributes, tag, data.ftLastWriteTime, entry);
    return 0;
  }

  int Open(const std::string& path, bool create, std::unique_ptr<OpenFolder>& folder) override {
    // Whatever stands at the name once _mkdir has run is what is held, and a link there is refused.
    if (create && _mkdir(path.c_str()) != 0 && errno != EEXIST) return errno;
    return WindowsOpenFolder::Hold(path, folder);
  }
};

}  // namespace

Folders& SystemFolders() {
  static WindowsFolders folders;
  return folders;
}

}  // namespace rollcard
