#include "test_util.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace rollcard::test {

TempDir::TempDir() {
  // A name no other test process can be using: created with create_directory, which fails when it exists.
  static std::mt19937_64 random{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path candidate =
        std::filesystem::temp_directory_path() / ("rollcard-test-" + std::to_string(random() % 1000000000));
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate.generic_string();
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Tests may have taken write or read rights away; give them back so that the folder can go.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void TempDir::Write(std::string_view name, std::string_view bytes) const { WriteFile(File(name), bytes); }
std::string TempDir::Read(std::string_view name) const { return ReadFile(File(name)); }
bool TempDir::Exists(std::string_view name) const {
  std::error_code ignored;
  return std::filesystem::exists(std::filesystem::symlink_status(File(name), ignored));
}

ScopedCwd::ScopedCwd(const std::string& dir) : previous_(std::filesystem::current_path().string()) {
  std::filesystem::current_path(dir);
}

ScopedCwd::~ScopedCwd() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

void CopyExamples(const TempDir& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(ROLLCARD_EXAMPLES)) {
    std::filesystem::copy_file(entry.path(), dir.File(entry.path().filename().string()));
  }
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReportName(const std::vector<std::string>& args) {
  std::string name = "ROLLCARD.CSV";
  for (const std::string& arg : args) {
    if (arg.size() < 2 || arg[0] != '/') continue;
    switch (arg[1] | 0x20) {  // either case
      case 'c':
        name = "ROLLCARD.CSV";
        break;
      case 'f':
        name = "ROLLCRDF.TXT";
        break;
      case 'p':
        name = "ROLLCRDP.TXT";
        break;
      case 'v':
        name = "ROLLCARD.VCF";
        break;
      case 'd':
        name = "ROLLCRDD.HTM";
        break;
      case 'b':
        name = "ROLLCRDB.HTM";
        break;
      case 'o':
        name = "ROLLCRDO.HTM";
        break;
      case 't':
        name = "ROLLCRDT.HTM";
        break;
      case 'm':
        name = "ROLLCRDM.HTM";
        break;
      case 's':
        name = "ROLLCRDS.XLSX";
        break;
    }
  }
  return name;
}

std::string OpenError(std::string_view path, int code) {
  return "Error opening file " + std::string(path) + " (" + std::to_string(code) + ").\n";
}
std::string ReadError(std::string_view path, int code) {
  return "Error reading file " + std::string(path) + " (" + std::to_string(code) + ").\n";
}
std::string WriteError(std::string_view path, int code) {
  return "Error writing file " + std::string(path) + " (" + std::to_string(code) + ").\n";
}

std::vector<std::string> HiddenFiles(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    std::string name = entry.path().filename().string();
    if (name.starts_with(".")) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string Spinner(int first, int count) {
  static constexpr char kSteps[] = {'|', '/', '-', '\\'};
  std::string bytes;
  for (int i = 0; i < count; ++i) {
    bytes.push_back(kSteps[(first + i) % 4]);
    bytes.push_back('\b');
  }
  return bytes;
}

std::string MembersPhase(int families, int members, int firstStep, int type) {
  return "Processing members from [MEMOUT.DAT] (type=" + std::to_string(type) + ")..." + Spinner(firstStep, members) +
         "done.\n  " + std::to_string(families) + " families\n  " + std::to_string(members) + " members\n";
}

std::string WritingPhase(int firstStep, int households, std::string_view what, std::string_view path) {
  return "Writing " + std::string(what) + " report to: [" + std::string(path) + "]..." +
         Spinner(firstStep, households) + "done.\n";
}

int BirthYearFor(const Date& today, int age, int month, int day) {
  bool birthdayToCome = today.month < month || (today.month == month && today.day < day);
  return today.year - age - (birthdayToCome ? 1 : 0);
}

}  // namespace rollcard::test
