// Shared pieces of the fuzz targets: a private working folder, a console that keeps nothing, and the reports
// written into memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "fault_files.h"
#include "model/stake.h"
#include "platform/console.h"

namespace rollcard::fuzz {

// Makes a fresh temporary folder the current one for the rest of the process (removed at exit).
void EnterScratchFolder();

// Writes `bytes` to `name` in the current folder, and reads a file back whole ("" when there is none).
void WriteFile(const char* name, std::string_view bytes);
std::string ReadFile(const char* name);

// How many names in the current folder start with a dot: temporary files left behind.
int HiddenFileCount();

// Writes WITHHELD.TXT from a fuzzer's part: as it is, or, when the part starts with "<" or ">", the rest of it as
// UTF-16, little- or big-endian, after its byte order mark, as Notepad's "Unicode" saves it: a byte below 0x80 is
// a code unit of its own, and one from 0x80 up the high byte of a unit whose low byte follows, so that the fuzzer
// reaches every code unit without having to find the zero bytes between ASCII characters.
void WriteWithheld(std::string_view part);

class NullConsole : public Console {
 public:
  void Write(std::string_view text) override { bytes += text.size(); }
  std::size_t bytes = 0;
};

// A console that keeps what it is told, spinner steps included.
class KeptConsole : public Console {
 public:
  void Write(std::string_view text) override { this->text += text; }
  std::string text;
};

// Reads the files on `threads` threads for the rest of the process, in slices of `sliceBytes`, whatever a file's
// size.
void UseThreads(std::size_t threads, std::size_t sliceBytes);

// The parts of an input separated by lines "%%": at most `most` of them, the last one taking the rest.
std::vector<std::string_view> SplitParts(std::string_view input, std::size_t most);

// Takes the first line of `text` off it and returns it, without its line end.
std::string_view TakeLine(std::string_view& text);

// An options line "@" and a letter that names a call of FaultyFiles (t create the temporary file, w write, s
// sync, c close, n rename, r read), then the call's number: that call fails with EIO. Returns whether
// `option` was one.
bool FailFileCall(std::string_view option, test::FaultyFiles& files);

// Sorts the households and writes every report into memory, so that all of the code that reads them runs.
std::size_t WriteAllReports(Stake& stake);
// The same reports' bytes, and the callings and assignments that named no member.
std::string AllReports(Stake& stake);

// Reads the input with `read(console)`, which returns the finished Stake, on one thread and on two, in slices of 1 to
// 64 bytes as `sliceSeed` picks, writes every report from each, and traps unless console and reports are the same
// bytes.
void ReadOnOneAndTwoThreads(std::size_t sliceSeed, const std::function<Stake(Console&)>& read);

}  // namespace rollcard::fuzz
