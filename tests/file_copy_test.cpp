// The system's copy of a file into one made in an opened folder, as kept exports are copied: whatever it copies
// by itself and whatever it leaves to reading and writing, the copy holds the source's bytes, from where the
// source stood, on the same file system, from another, and from files the kernel will not copy.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#ifdef __linux__
#include <unistd.h>
#endif

#include "fault_files.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "test_util.h"

namespace rollcard {
namespace {

namespace fs = std::filesystem;

// Copies `source` into the new file `name` of `dir` as the keeper does: the system's copy, then reading and
// writing the rest. Returns what the system's copy took.
std::uint64_t CopyInto(InputFile& source, const test::TempDir& dir, const std::string& name) {
  std::unique_ptr<OpenFolder> folder;
  if (SystemFolders().Open(dir.path(), false, folder) != 0) {
    ADD_FAILURE() << "cannot open " << dir.path();
    return 0;
  }
  std::unique_ptr<OutputFile> copy;
  if (folder->CreateNewFile(name, copy) != 0) {
    ADD_FAILURE() << "cannot create " << name;
    return 0;
  }
  std::uint64_t copied = 0;
  EXPECT_EQ(copy->CopyFrom(source, copied), 0);
  char buffer[4096];
  for (std::size_t got = 1; got != 0;) {
    EXPECT_EQ(source.Read(buffer, sizeof buffer, got), 0);
    for (std::size_t sent = 0; sent < got;) {
      std::size_t written = 0;
      EXPECT_EQ(copy->Write(buffer + sent, got - sent, written), 0);
      sent += written;
    }
  }
  EXPECT_EQ(copy->Close(), 0);
  return copied;
}

TEST(FileCopyTest, CopyHoldsTheRestOfTheSource) {
  test::TempDir dir;
  std::string bytes;
  for (int i = 0; bytes.size() < (std::size_t{3} << 20); ++i) bytes += "0000" + std::to_string(i) + "\tline\r\n";
  struct Case {
    const char* name;
    std::string path;     // the source
    std::size_t skipped;  // read before the copy
    bool wholeBySystem;   // on Linux the kernel copies all of it
  };
  std::vector<Case> cases = {
      {"same file system", dir.File("source"), 0, true},
      {"after a part was read", dir.File("source"), 1000, true},
      {"empty", dir.File("empty"), 0, true},
  };
  dir.Write("source", bytes);
  dir.Write("empty", "");
#ifdef __linux__
  // Another file system, where the kernel may refuse (EXDEV) or copy; a file of /proc, whose size says 0 and
  // which it copies nothing of or refuses (EINVAL).
  const std::string other = "/dev/shm/rollcard-copy-" + std::to_string(::getpid());
  if (fs::is_directory("/dev/shm")) {
    test::WriteFile(other, bytes);
    cases.push_back({"another file system", other, 0, false});
  }
  cases.push_back({"a file of /proc", "/proc/self/mountinfo", 0, false});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<InputFile> source;
    ASSERT_EQ(SystemFiles().OpenForReading(c.path, source), 0);
    std::string expected = test::ReadFile(c.path);
    std::string skipped(c.skipped, '\0');
    std::size_t got = 0;
    ASSERT_EQ(source->Read(skipped.data(), skipped.size(), got), 0);
    ASSERT_EQ(got, c.skipped);
    const std::string name = "copy" + std::to_string(&c - cases.data());
    const std::uint64_t copied = CopyInto(*source, dir, name);
    if (c.path.rfind("/proc/", 0) != 0) {
      EXPECT_EQ(dir.Read(name), expected.substr(c.skipped));
    } else {
      // Its text changes from one read to the next: only that something came, and that it was read.
      EXPECT_FALSE(dir.Read(name).empty());
      EXPECT_EQ(copied, 0u);
    }
#ifdef __linux__
    if (c.wholeBySystem) {
      EXPECT_EQ(copied, expected.size() - c.skipped);
    }
#else
    EXPECT_EQ(copied, 0u);
#endif
  }
#ifdef __linux__
  fs::remove(other);
#endif

  // A source that is not the system's own file, such as a test's, is read and written whole.
  test::FaultyFiles files;
  std::unique_ptr<InputFile> source;
  ASSERT_EQ(files.OpenForReading(dir.File("source"), source), 0);
  EXPECT_EQ(CopyInto(*source, dir, "copy through a test's file"), 0u);
  EXPECT_EQ(dir.Read("copy through a test's file"), bytes);
}

}  // namespace
}  // namespace rollcard
