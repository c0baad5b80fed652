// One whole run: the input holds the options and the five files, separated by a line "%%", in the order
// options (one per line), MEMOUT.DAT, UNITNAME.TXT, ORGOUT.DAT, HTVTOUT.DAT, WITHHELD.TXT. A file whose part is
// missing is absent; WITHHELD.TXT may be UTF-16 (fuzz_util.h). The report is written into the scratch folder,
// over an earlier one, through an in-process Files that fails the call an options line "@" names: a letter (t
// create the temporary file, w write, s sync, c close, n rename, r read) and the call's number, with EIO. The
// oracle: the run ends with 0, 2 (no membership file), EILSEQ (a WITHHELD.TXT that is not text) or that
// failure; no temporary file is left; a run of one report that fails keeps the earlier report byte for byte;
// and a shared page that a run wrote names no member of a withheld household. A run of /a writes every report
// on one thread, so that a call's number names the same call each time, and starts without a kept export, as
// the change report's keeping would otherwise make a finding depend on the runs before it.
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "driver/all_reports.h"
#include "driver/read_export.h"
#include "driver/reports.h"
#include "driver/run.h"
#include "export_lines.h"
#include "fault_files.h"
#include "fuzz_util.h"
#include "input/withheld_file.h"
#include "platform/file_error.h"
#include "withheld_check.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rollcard::fuzz::EnterScratchFolder();
  rollcard::SetReportThreadsForTests(1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string_view> parts = rollcard::fuzz::SplitParts(input, 6);

  std::vector<std::string> args;
  rollcard::test::FaultyFiles files;
  files.SetWriteBufferSize(64);  // many write calls, so that a fault can fall on any of them
  for (std::string_view options = parts[0]; !options.empty() && args.size() < 8;) {
    const std::string_view option = rollcard::fuzz::TakeLine(options);
    if (option.size() >= 2 && option[0] == '@') {
      rollcard::fuzz::FailFileCall(option, files);
      continue;
    }
    // A folder to work in must not lead out of the scratch folder, and only ".." could: "." and MEMOUT.DAT
    // name the scratch folder itself.
    if (option.find("..") != std::string_view::npos) continue;
    // The change report keeps exports from one run to the next, which would make a finding depend on the runs
    // before it: changes_fuzzer runs it from a clean folder each time.
    if (option.size() >= 2 && option[0] == '/' && (option[1] == 'm' || option[1] == 'M')) continue;
    args.emplace_back(option);
  }
  static const char* const kFiles[] = {"MEMOUT.DAT", "UNITNAME.TXT", "ORGOUT.DAT", "HTVTOUT.DAT", "WITHHELD.TXT"};
  for (std::size_t i = 0; i < 5; ++i) {
    if (i + 1 < parts.size()) {
      if (i == 4) {
        rollcard::fuzz::WriteWithheld(parts[i + 1]);
      } else {
        rollcard::fuzz::WriteFile(kFiles[i], parts[i + 1]);
      }
    } else {
      unlink(kFiles[i]);
    }
  }
  // The last report option wins, as options.cpp has it.
  bool all = false;
  for (const std::string& arg : args) {
    if (arg.size() < 2 || arg[0] != '/') continue;
    const char letter = static_cast<char>(arg[1] | 0x20);
    if (letter == 'a') all = true;
    for (const rollcard::Report& report : rollcard::Reports()) all = all && report.letter != letter;
  }
  std::vector<const char*> reports{rollcard::kContentsPath};
  for (const rollcard::Report& report : rollcard::Reports()) reports.push_back(report.path);
  static constexpr std::string_view kEarlier = "an earlier report\r\n";
  for (const char* report : reports) rollcard::fuzz::WriteFile(report, kEarlier);
  std::error_code ignored;
  std::filesystem::remove_all("ROLLPREV", ignored);
  rollcard::fuzz::NullConsole console;
  int status = rollcard::Run(args, console, files, rollcard::test::kRunDate);
  // Nothing else can fail in a writable folder, but a WITHHELD.TXT that is not text (EILSEQ).
  if (status != 0 && status != 2 && status != EIO && status != EILSEQ) __builtin_trap();
  if (rollcard::fuzz::HiddenFileCount() != 0) __builtin_trap();
  // /a writes the others when one fails, and its keeping may fail after every report is written.
  if (status != 0 && !all) {
    for (const char* report : reports) {
      if (rollcard::fuzz::ReadFile(report) != kEarlier) __builtin_trap();
    }
    return 0;
  }
  // The pages of a run in the scratch folder itself, read again as the run read them.
  for (const std::string& arg : args) {
    if (arg.empty() || arg[0] != '/') return 0;
  }
  try {
    const rollcard::LoadedExport current =
        rollcard::ReadExport("MEMOUT.DAT", {}, rollcard::SystemFiles(), console, rollcard::test::kRunDate);
    const rollcard::WithheldHouseholds withheld =
        rollcard::ReadWithheld(rollcard::SystemFiles(), rollcard::SystemFolders(), console);
    for (const rollcard::Report& report : rollcard::Reports()) {
      if (!report.readsWithheld) continue;
      const std::string bytes = rollcard::fuzz::ReadFile(report.path);
      if (!bytes.empty() && bytes != kEarlier) rollcard::fuzz::CheckNoWithheldName(bytes, withheld, current.stake);
    }
  } catch (const rollcard::FileError&) {
  }
  return 0;
}
