// One whole run: the input holds the options and the four files, separated by a line "%%", in the order
// options (one per line), MEMOUT.DAT, UNITNAME.TXT, ORGOUT.DAT, HTVTOUT.DAT. A file whose part is missing is
// absent. The report is written into the scratch folder.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "driver/run.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rollcard::fuzz::EnterScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> parts;
  for (std::size_t at; parts.size() < 4 && (at = input.find("\n%%\n")) != std::string_view::npos;) {
    parts.push_back(input.substr(0, at));
    input.remove_prefix(at + 4);
  }
  parts.push_back(input);

  std::vector<std::string> args;
  for (std::string_view options = parts[0]; !options.empty() && args.size() < 8;) {
    std::size_t end = options.find('\n');
    args.emplace_back(options.substr(0, end));
    options = end == std::string_view::npos ? std::string_view() : options.substr(end + 1);
  }
  static const char* const kFiles[] = {"MEMOUT.DAT", "UNITNAME.TXT", "ORGOUT.DAT", "HTVTOUT.DAT"};
  for (std::size_t i = 0; i < 4; ++i) {
    if (i + 1 < parts.size()) {
      rollcard::fuzz::WriteFile(kFiles[i], parts[i + 1]);
    } else {
      unlink(kFiles[i]);
    }
  }
  rollcard::fuzz::NullConsole console;
  int status = rollcard::Run(args, console, rollcard::SystemFiles(), rollcard::Date{2026, 12, 22});
  if (status != 0 && status != 2) __builtin_trap();  // nothing else can fail in a writable folder
  return 0;
}
