#include "fuzz_util.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/parallel.h"
#include "report/address_book.h"
#include "report/contact_list.h"
#include "report/family_report.h"
#include "report/member_directory.h"
#include "report/phone_list.h"

namespace rollcard::fuzz {

namespace {

std::string scratch;

void RemoveScratch() {
  std::error_code ignored;
  std::filesystem::remove_all(scratch, ignored);
}

}  // namespace

void EnterScratchFolder() {
  // Memory-backed when the system has it: every input is written to a file and read back.
  std::error_code ignored;
  std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ignored)
                                   ? std::filesystem::path("/dev/shm")
                                   : std::filesystem::temp_directory_path();
  std::string pattern = (base / "rollcard-fuzz-XXXXXX").string();
  if (!mkdtemp(pattern.data()) || chdir(pattern.c_str()) != 0) std::abort();
  scratch = pattern;
  std::atexit(RemoveScratch);
}

void WriteFile(const char* name, std::string_view bytes) {
  std::FILE* file = std::fopen(name, "wb");
  if (!file) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

void WriteWithheld(std::string_view part) {
  if (part.empty() || (part[0] != '<' && part[0] != '>')) return WriteFile("WITHHELD.TXT", part);
  const bool little = part[0] == '<';
  std::string bytes;
  const auto unit = [&](unsigned high, unsigned low) {
    bytes.push_back(static_cast<char>(little ? low : high));
    bytes.push_back(static_cast<char>(little ? high : low));
  };
  unit(0xFE, 0xFF);
  for (std::size_t i = 1; i < part.size(); ++i) {
    const auto byte = static_cast<unsigned char>(part[i]);
    if (byte < 0x80 || i + 1 == part.size()) {
      unit(0, byte);
    } else {
      unit(byte, static_cast<unsigned char>(part[++i]));
    }
  }
  WriteFile("WITHHELD.TXT", bytes);
}

std::string ReadFile(const char* name) {
  std::string bytes;
  std::FILE* file = std::fopen(name, "rb");
  if (!file) return bytes;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, got);
  std::fclose(file);
  return bytes;
}

int HiddenFileCount() {
  int count = 0;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(".", ignored)) {
    if (entry.path().filename().string().starts_with(".")) ++count;
  }
  return count;
}

std::vector<std::string_view> SplitParts(std::string_view input, std::size_t most) {
  std::vector<std::string_view> parts;
  for (std::size_t at; parts.size() + 1 < most && (at = input.find("\n%%\n")) != std::string_view::npos;) {
    parts.push_back(input.substr(0, at));
    input.remove_prefix(at + 4);
  }
  parts.push_back(input);
  return parts;
}

std::string_view TakeLine(std::string_view& text) {
  const std::size_t end = text.find('\n');
  const std::string_view line = text.substr(0, end);
  text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  return line;
}

bool FailFileCall(std::string_view option, test::FaultyFiles& files) {
  static constexpr std::string_view kCalls = "twscnr";
  static constexpr test::FaultyFiles::Call kKinds[] = {
      test::FaultyFiles::kCreateTemporary, test::FaultyFiles::kWrite,  test::FaultyFiles::kSync,
      test::FaultyFiles::kClose,           test::FaultyFiles::kRename, test::FaultyFiles::kRead};
  if (option.size() < 2 || option[0] != '@') return false;
  const std::size_t kind = kCalls.find(option[1]);
  if (kind == std::string_view::npos) return false;
  files.FailAt(kKinds[kind], std::atol(std::string(option.substr(2)).c_str()), EIO);
  return true;
}

std::size_t WriteAllReports(Stake& stake) { return AllReports(stake).size(); }

void UseThreads(std::size_t threads, std::size_t sliceBytes) {
  SetRunParallelism({.threads = threads, .sliceBytes = sliceBytes, .parallelFrom = 0});
}

void ReadOnOneAndTwoThreads(std::size_t sliceSeed, const std::function<Stake(Console&)>& read) {
  std::string runs[2];
  for (std::size_t threads : {1, 2}) {
    UseThreads(threads, 1 + sliceSeed % 64);
    KeptConsole console;
    Stake stake = read(console);
    runs[threads - 1] = console.text + AllReports(stake);
  }
  if (runs[0] != runs[1]) __builtin_trap();
}

std::string AllReports(Stake& stake) {
  stake.SortHouseholds();
  std::string out;
  stake.ForEachHousehold([&](const Household& household) {
    WriteContactRow(stake, household, false, out);
    WriteContactRow(stake, household, true, out);
    WriteFamilyBlock(stake, household, out);
    WritePhoneLine(stake, household, out);
    WriteCard(stake, household, false, out);
    WriteCard(stake, household, true, out);
    WriteDirectoryBlock(stake, household, false, out);
    WriteDirectoryBlock(stake, household, true, out);
  });
  for (const Calling& calling : stake.unmatchedCallings()) {
    out.append(calling.orgCode).append(calling.title).append(calling.callingDate).push_back('\n');
  }
  for (const TeachingAssignment& assignment : stake.unmatchedAssignments()) {
    out.append(assignment.teacher1()).append(assignment.teacher2()).push_back('\n');
  }
  return out;
}

}  // namespace rollcard::fuzz
