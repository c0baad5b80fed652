// The two transfers on a descriptor that the program makes, each asked again while a signal interrupts it, the
// rule that keeps the program's own files off the standard descriptors, the sync of a folder's entries, the
// file read through a descriptor, and the file written through one that reports and kept exports are written
// to, which copies from a file read so in the kernel.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/files.h"

namespace rollcard::posix {

// Reads up to `size` bytes: 0 or the error number; `got` is 0 at the end of the file.
inline int ReadSome(int fd, char* data, std::size_t size, std::size_t& got) {
  ssize_t n;
  do {
    n = ::read(fd, data, size);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return errno;
  got = static_cast<std::size_t>(n);
  return 0;
}

// Writes some of `data`, at least one byte when it succeeds: 0 or the error number, EIO for a write of nothing.
inline int WriteSome(int fd, const char* data, std::size_t size, std::size_t& written) {
  ssize_t n;
  do {
    n = ::write(fd, data, size);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return errno;
  if (n == 0) return EIO;
  written = static_cast<std::size_t>(n);
  return 0;
}

// `fd`, or when it is 0, 1 or 2 (a standard descriptor that was closed and could not be opened on the null
// device) a copy above them in its place: console bytes must never reach a file. -1 with errno on failure.
inline int AboveStandard(int fd) {
  if (fd < 0 || fd > STDERR_FILENO) return fd;
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  const int code = errno;
  ::close(fd);
  errno = code;
  return moved;
}

// Puts the entries of `folder` (a rename or a new name in it) on the device. Best effort: what it syncs is in
// place already.
inline void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// A file read through its descriptor, which it owns.
class InputDescriptor : public InputFile {
 public:
  ~InputDescriptor() override {
    if (fd >= 0) ::close(fd);
  }
  int Read(char* data, std::size_t size, std::size_t& got) override { return posix::ReadSome(fd, data, size, got); }
  std::uint64_t SizeHint() const override { return size; }
  int fd = -1;
  std::uint64_t size = 0;
};

// A file written through its descriptor, which it owns.
class OutputDescriptor : public OutputFile {
 public:
  ~OutputDescriptor() override {
    if (fd >= 0) ::close(fd);
  }
  int Write(const char* data, std::size_t size, std::size_t& written) override {
    if (int code = posix::WriteSome(fd, data, size, written)) return code;
    StartWriteback(written);
    return 0;
  }
  // copy_file_range moves the bytes in the kernel, and on a file system that can (Btrfs, XFS) shares the
  // source's blocks instead: no pass through our buffers. Only a file read through a descriptor of ours can be
  // its source; any other, such as a test's, is left to reading and writing.
  int CopyFrom(InputFile& source, std::uint64_t& copied) override {
#ifdef __linux__
    const auto* from = dynamic_cast<const InputDescriptor*>(&source);
    if (from == nullptr) return 0;
    // A few megabytes a call, so that the writeback of each starts as the next is copied: in one call for the
    // whole file, the sync before its rename would wait for all of it to reach the disk.
    constexpr std::size_t kMost = std::size_t{4} << 20;
    for (;;) {
      ssize_t n;
      do {
        n = ::copy_file_range(from->fd, nullptr, fd, nullptr, kMost, 0);
      } while (n < 0 && errno == EINTR);
      if (n < 0) return LeftToReading(errno) ? 0 : errno;
      // The end of the file, or a file system that copies nothing of it (as those of /proc do): reading tells.
      if (n == 0) return 0;
      copied += static_cast<std::uint64_t>(n);
      StartWriteback(static_cast<std::size_t>(n));
    }
#else
    (void)source;
    (void)copied;
    return 0;
#endif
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
  // The errors of copy_file_range that say it cannot copy these two files, not that copying failed: another
  // file system where the kernel copies only within one (EXDEV), a kernel without it (ENOSYS), a file system
  // or a kind of file it does not serve (EOPNOTSUPP, EINVAL). Nothing was copied by the call that failed.
  static bool LeftToReading(int code) {
    return code == EXDEV || code == ENOSYS || code == EOPNOTSUPP || code == EINVAL;
  }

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

}  // namespace rollcard::posix
