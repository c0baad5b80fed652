// The unit names file: any bytes as UNITNAME.TXT, then a household of every unit number it names.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_util.h"
#include "input/unit_names_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rollcard::fuzz::EnterScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rollcard::fuzz::WriteFile("UNITNAME.TXT", std::string_view(reinterpret_cast<const char*>(data), size));
  rollcard::fuzz::NullConsole console;
  rollcard::STAKE stake;
  rollcard::ReadUnitNames(stake, rollcard::SystemFiles(), console);
  // Every number read has a name, and the newest unit's is the one the lookup finds for its number.
  for (const rollcard::UNIT& unit : stake.units()) {
    if (!stake.FindUnitName(unit.number)) __builtin_trap();
  }
  if (!stake.units().empty() && *stake.FindUnitName(stake.units().front().number) != stake.units().front().name) {
    __builtin_trap();
  }
  return 0;
}
