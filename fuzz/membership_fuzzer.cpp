// The membership file: any bytes as MEMOUT.DAT, read, grouped, sorted and written into every report, on one thread and
// on two.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "export_lines.h"
#include "fuzz_util.h"
#include "input/membership_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rollcard::fuzz::EnterScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rollcard::fuzz::WriteFile("MEMOUT.DAT", std::string_view(reinterpret_cast<const char*>(data), size));
  // Read on one thread and on two, which must give the same Stake, console and reports.
  rollcard::fuzz::ReadOnOneAndTwoThreads(size, [](rollcard::Console& console) {
    rollcard::StakeBuilder builder;
    rollcard::LoadStake(builder, rollcard::SystemFiles(), "MEMOUT.DAT", console, rollcard::test::kRunDate);
    return builder.Finish();
  });
  return 0;
}
