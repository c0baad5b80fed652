// The teachers file: any bytes as HTVTOUT.DAT, attached to a small stake and written into every report, on one thread
// and on two.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_util.h"
#include "household_fixture.h"
#include "input/teachers_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rollcard::fuzz::EnterScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rollcard::fuzz::WriteFile("HTVTOUT.DAT", std::string_view(reinterpret_cast<const char*>(data), size));
  // Read on one thread and on two, which must give the same Stake, console and reports.
  rollcard::fuzz::ReadOnOneAndTwoThreads(size, [](rollcard::Console& console) {
    rollcard::StakeBuilder builder = rollcard::fuzz::SmallStake();
    rollcard::ReadTeachers(builder, rollcard::SystemFiles(), console);
    return builder.Finish();
  });
  return 0;
}
