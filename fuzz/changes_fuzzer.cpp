// The change report over two exports: the input holds, separated by lines "%%", the options (one a line), the
// earlier export's MEMOUT.DAT, UNITNAME.TXT, ORGOUT.DAT and HTVTOUT.DAT, the current export's four, and
// WITHHELD.TXT, which may be UTF-16 (fuzz_util.h); a file whose part is missing is absent. A run of /m keeps the
// earlier export, then a run of /m on the current one compares the two through Files and Folders that fail the
// call an options line "@" names: a letter (t create a temporary file, w write, s sync, c close, n rename a file,
// r read, m make a folder, f rename a folder, l list a folder, o open a folder, k create a kept file, x write
// one, y sync one) and the call's number, with EIO.
// The oracles: the run ends with 0, 2 (no membership file), EIO or EILSEQ (a WITHHELD.TXT that is not text); no
// temporary file or folder is left; a report that failed kept nothing; a run that succeeded kept the current
// export's files as they are. And the comparison itself, in process: from the earlier export to the current one
// is the mirror of the way back, and an export compared with itself has no change but members that cannot be
// told apart, and their callings. And the page names no member of a withheld household of either export.
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/change_run.h"
#include "driver/run.h"
#include "export_lines.h"
#include "fault_files.h"
#include "fault_folders.h"
#include "fuzz_util.h"
#include "input/kept_exports.h"
#include "input/withheld_file.h"
#include "model/stake_changes.h"
#include "platform/file_error.h"
#include "platform/folders.h"
#include "withheld_check.h"

namespace {

namespace fs = std::filesystem;
using rollcard::ChangedField;
using rollcard::ChangeSection;

void WriteExport(const std::vector<std::string_view>& parts, std::size_t first) {
  for (std::size_t i = 0; i < 4; ++i) {
    if (first + i < parts.size()) {
      rollcard::fuzz::WriteFile(rollcard::kExportFiles[i], parts[first + i]);
    } else {
      unlink(rollcard::kExportFiles[i]);
    }
  }
}

int HiddenIn(const fs::path& folder) {
  int count = 0;
  std::error_code ignored;
  for (const auto& entry : fs::recursive_directory_iterator(folder, ignored)) {
    if (entry.path().filename().string().starts_with(".")) ++count;
  }
  return count;
}

// Each part's count, a holder change apart from the other callings begun, and assignments added and removed.
std::array<std::size_t, rollcard::kChangeSections + 3> Counts(const std::vector<rollcard::Change>& changes) {
  std::array<std::size_t, rollcard::kChangeSections + 3> counts{};
  for (const rollcard::Change& change : changes) {
    if (change.field == ChangedField::Holder) {
      ++counts[rollcard::kChangeSections];
    } else if (change.field == ChangedField::Added) {
      ++counts[rollcard::kChangeSections + 1];
    } else if (change.field == ChangedField::Removed) {
      ++counts[rollcard::kChangeSections + 2];
    } else {
      ++counts[static_cast<std::size_t>(change.section)];
    }
  }
  return counts;
}

void CheckMirror(const rollcard::Stake& a, const rollcard::Stake& b) {
  const rollcard::WithheldHouseholds none;
  const rollcard::CompareOptions all{true, true};
  const auto there = Counts(rollcard::CompareStakes(a, b, none, all, nullptr));
  const auto back = Counts(rollcard::CompareStakes(b, a, none, all, nullptr));
  auto at = [](ChangeSection section) { return static_cast<std::size_t>(section); };
  const std::size_t holder = rollcard::kChangeSections;
  if (there[at(ChangeSection::MovedIn)] != back[at(ChangeSection::MovedOut)] ||
      there[at(ChangeSection::NewMembers)] != back[at(ChangeSection::MembersGone)] ||
      there[at(ChangeSection::Changed)] != back[at(ChangeSection::Changed)] ||
      there[at(ChangeSection::CallingsBegun)] != back[at(ChangeSection::CallingsEnded)] ||
      there[at(ChangeSection::Unmatched)] != back[at(ChangeSection::Unmatched)] || there[holder] != back[holder] ||
      there[holder + 1] != back[holder + 2]) {
    __builtin_trap();
  }
  // An export against itself changes nothing; only the members that it cannot tell apart are listed.
  const auto same = Counts(rollcard::CompareStakes(a, a, none, all, nullptr));
  for (std::size_t i = 0; i < same.size(); ++i) {
    if (i != at(ChangeSection::Unmatched) && same[i] != 0) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rollcard::fuzz::EnterScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string_view> parts = rollcard::fuzz::SplitParts(input, 10);

  std::vector<std::string> args{"/m"};
  rollcard::test::FaultyFiles files;
  rollcard::test::FaultyFolders folders;
  files.SetWriteBufferSize(64);  // many write calls, so that a fault can fall on any of them
  for (std::string_view options = parts[0]; !options.empty() && args.size() < 8;) {
    const std::string_view option = rollcard::fuzz::TakeLine(options);
    if (rollcard::fuzz::FailFileCall(option, files)) continue;
    if (option.size() >= 2 && option[0] == '@') {
      using Folders = rollcard::test::FaultyFolders;
      static constexpr std::string_view kFolderCalls = "mflokxy";
      static constexpr Folders::Call kFolderKinds[] = {Folders::kMakePrivate, Folders::kRename,        Folders::kList,
                                                       Folders::kOpen,        Folders::kCreateNewFile, Folders::kWrite,
                                                       Folders::kSync};
      if (std::size_t kind = kFolderCalls.find(option[1]); kind != std::string_view::npos) {
        folders.FailAt(kFolderKinds[kind], std::atol(std::string(option.substr(2)).c_str()), EIO);
      }
      continue;
    }
    // Only options that read differently: another report would not be the change report.
    if (option == "/!" || option == "/xc" || option == "/xt") args.emplace_back(option);
  }

  std::error_code ignored;
  fs::remove_all(rollcard::kKeptFolder, ignored);
  rollcard::fuzz::NullConsole console;
  WriteExport(parts, 1);
  unlink("WITHHELD.TXT");
  rollcard::Run(args, console, rollcard::SystemFiles(), rollcard::test::kRunDate);
  std::optional<rollcard::LoadedExport> earlier;
  try {
    earlier = rollcard::ReadExport("MEMOUT.DAT", {}, rollcard::SystemFiles(), console, rollcard::test::kRunDate);
  } catch (const rollcard::FileError&) {
  }

  WriteExport(parts, 5);
  if (parts.size() > 9) rollcard::fuzz::WriteWithheld(parts[9]);
  static constexpr std::string_view kEarlier = "an earlier report\r\n";
  rollcard::fuzz::WriteFile("ROLLCRDM.HTM", kEarlier);
  const std::vector<fs::path> keptBefore = [] {
    std::vector<fs::path> names;
    std::error_code none;
    for (const auto& entry : fs::directory_iterator(rollcard::kKeptFolder, none)) names.push_back(entry.path());
    return names;
  }();
  const int status = rollcard::Run(args, console, files, folders, rollcard::test::kRunDate);
  if (status != 0 && status != 2 && status != EIO && status != EILSEQ) __builtin_trap();
  if (rollcard::fuzz::HiddenFileCount() != 0 || HiddenIn(rollcard::kKeptFolder) != 0) __builtin_trap();
  std::size_t keptAfter = 0;
  for (const auto& entry : fs::directory_iterator(rollcard::kKeptFolder, ignored)) {
    (void)entry;
    ++keptAfter;
  }
  if (rollcard::fuzz::ReadFile("ROLLCRDM.HTM") == kEarlier && keptAfter != keptBefore.size()) __builtin_trap();
  // A run that succeeded has the current export kept, as it is.
  bool kept = false;
  for (const auto& entry : fs::directory_iterator(rollcard::kKeptFolder, ignored)) {
    bool same = true;
    for (const char* name : rollcard::kExportFiles) {
      const fs::path copy = entry.path() / name;
      same = same && fs::exists(copy, ignored) == fs::exists(name, ignored) &&
             rollcard::fuzz::ReadFile(copy.string().c_str()) == rollcard::fuzz::ReadFile(name);
    }
    kept = kept || same;
  }
  if (status == 0 && !kept) __builtin_trap();

  if (earlier) {
    try {
      const rollcard::LoadedExport current =
          rollcard::ReadExport("MEMOUT.DAT", {}, rollcard::SystemFiles(), console, rollcard::test::kRunDate);
      CheckMirror(earlier->stake, current.stake);
      const std::string page = rollcard::fuzz::ReadFile("ROLLCRDM.HTM");
      if (status == 0 && page != kEarlier) {
        rollcard::fuzz::CheckNoWithheldName(
            page, rollcard::ReadWithheld(rollcard::SystemFiles(), rollcard::SystemFolders(), console), current.stake,
            &earlier->stake);
      }
    } catch (const rollcard::FileError&) {
    }
  }
  return 0;
}
