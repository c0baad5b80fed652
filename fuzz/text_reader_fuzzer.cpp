// The text reader over an in-process file whose reads the fuzzer shapes: how many bytes each read gives, and
// which read fails with EINTR or with an error. The oracle is a plain model of text mode (CR dropped, Ctrl-Z
// ends the file, pieces of at most the line limit): the reader must give the model's lines, exactly, up to a
// failure, and then report that failure with its number. Read in slices on two readers, the file gives the same.
#include <fuzzer/FuzzedDataProvider.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_error.h"
#include "platform/text_reader.h"

namespace {

struct Script {
  std::string bytes;
  std::vector<std::size_t> lengths;  // how much each read gives at most, in turn; then everything asked for
  std::size_t failingRead = 0;       // 1-based; 0 for none
  int error = 0;
  std::size_t interruptedRead = 0;
};

class ScriptedFile : public rollcard::InputFile {
 public:
  explicit ScriptedFile(const Script& script) : script_(script) {}
  int Read(char* data, std::size_t size, std::size_t& got) override {
    ++reads_;
    if (reads_ == script_.interruptedRead) return EINTR;
    if (reads_ == script_.failingRead) {
      failed_ = true;
      return script_.error;
    }
    std::size_t n = std::min(size, script_.bytes.size() - pos_);
    if (turn_ < script_.lengths.size()) n = std::min(n, script_.lengths[turn_++]);
    // A read gives at least one byte while any is left, as a system read does.
    if (n == 0 && pos_ < script_.bytes.size()) n = 1;
    std::copy_n(script_.bytes.data() + pos_, n, data);
    pos_ += n;
    got = n;
    return 0;
  }
  std::size_t reads() const { return reads_; }
  std::size_t delivered() const { return pos_; }
  bool failed() const { return failed_; }

 private:
  const Script& script_;
  std::size_t pos_ = 0, turn_ = 0, reads_ = 0;
  bool failed_ = false;
};

// Text mode, byte by byte.
std::vector<std::string> Model(const std::string& bytes, std::size_t maxChars) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : bytes) {
    if (c == 0x1A) break;
    if (c == '\r') continue;
    line.push_back(c);
    if (c == '\n' || line.size() == maxChars) lines.push_back(std::move(line)), line.clear();
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::size_t maxChars = input.ConsumeIntegralInRange<std::size_t>(1, 700);
  const std::size_t sliceBytes = input.ConsumeIntegralInRange<std::size_t>(1, 4096);
  Script script;
  if (input.ConsumeBool()) {
    script.failingRead = input.ConsumeIntegralInRange<std::size_t>(1, 6);
    script.error = input.PickValueInArray({EIO, ENOSPC, EACCES, ENOENT});
  }
  if (input.ConsumeBool()) script.interruptedRead = input.ConsumeIntegralInRange<std::size_t>(1, 6);
  for (std::size_t n = input.ConsumeIntegralInRange<std::size_t>(0, 8); n > 0; --n) {
    script.lengths.push_back(input.ConsumeIntegralInRange<std::size_t>(0, 70000));
  }
  script.bytes = input.ConsumeRemainingBytesAsString();

  auto file = std::make_unique<ScriptedFile>(script);
  ScriptedFile& reads = *file;
  rollcard::TextReader reader(std::move(file), "IN");
  std::vector<std::string> lines;
  std::optional<int> failure;
  try {
    std::string_view line;
    bool complete = false;
    while (reader.ReadLine(line, complete, maxChars)) lines.emplace_back(std::string(line) + (complete ? "\n" : ""));
  } catch (const rollcard::FileError& error) {
    failure = error.code();
  }
  const std::vector<std::string> model = Model(script.bytes, maxChars);
  // The same file read in slices, each through a reader of its own, from a second file with the same script.
  std::vector<std::string> sliced;
  std::optional<int> slicedFailure;
  {
    auto again = std::make_unique<ScriptedFile>(script);
    rollcard::TextReader slicing(std::move(again), "IN");
    std::vector<rollcard::TextSlice> slices;
    try {
      for (bool ended = false; !ended && slicing.ReadSlices(2, sliceBytes, maxChars, slices);) {
        for (rollcard::TextSlice& slice : slices) {
          ended = rollcard::EndAtCtrlZ(slice);
          rollcard::TextReader piece(slice);
          std::string_view line;
          bool complete = false;
          while (piece.ReadLine(line, complete, maxChars)) {
            sliced.emplace_back(std::string(line) + (complete ? "\n" : ""));
          }
          if (ended) break;
        }
      }
    } catch (const rollcard::FileError& error) {
      slicedFailure = error.code();
    }
  }
  // Its reads are bigger, so the failing read may not come: the model's lines, or a prefix of them and the
  // failure with its number.
  if (slicedFailure && slicedFailure != script.error) __builtin_trap();
  if (sliced.size() > model.size() || (!slicedFailure && sliced != model)) __builtin_trap();
  for (std::size_t i = 0; i < sliced.size(); ++i) {
    if (sliced[i] != model[i]) __builtin_trap();
  }
  if (reads.failed()) {
    // The failure is told with its number, after no line that the model does not have.
    if (failure != script.error || lines.size() > model.size()) __builtin_trap();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i] != model[i]) __builtin_trap();
    }
    // Every line whose bytes had all arrived before the failure came out; only a last, partial one may not.
    const std::vector<std::string> before = Model(script.bytes.substr(0, reads.delivered()), maxChars);
    if (lines.size() + 1 < before.size()) __builtin_trap();
    return 0;
  }
  // No failure, short reads and an interruption whatever: exactly the model's lines.
  if (failure || lines != model) __builtin_trap();
  return 0;
}
