// The rollcard executable: the arguments, standard output, the system's files and today's date handed to one
// run, in a process made safe for it first.
#include <memory_resource>
#include <new>
#include <string>
#include <vector>

#include "driver/run.h"
#include "platform/clock.h"
#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/out_of_memory.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  rollcard::PrepareProcess();
  std::pmr::set_default_resource(&rollcard::BigBlockMemory());
  rollcard::StdoutConsole console;  // allocates nothing: it writes from a buffer of its own
  // Before anything that may run out: from here on, memory running out is told, never an abort.
  if (!rollcard::HoldBackMemoryForOutOfMemory()) {
    console.Write("Out of memory.\n");
    return 12;
  }
  try {
    const std::vector<std::string> args = rollcard::CommandLineArguments(argc, argv);
    return rollcard::Run(args, console, rollcard::SystemFiles(), rollcard::LocalToday());
  } catch (const std::bad_alloc&) {
    console.Write("Out of memory.\n");
    return 12;
  }
}
