// The rollcard executable: the arguments, standard output and today's date handed to one run.
#include <new>
#include <string>
#include <vector>

#include "driver/run.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"

int main(int argc, char** argv) {
  rollcard::StdoutConsole console;
  try {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return rollcard::Run(args, console, rollcard::SystemFiles(), rollcard::LocalToday());
  } catch (const std::bad_alloc&) {
    console.Write("Out of memory.\n");
    return 12;
  }
}
