// The pass that every report makes: open the file, announce it, one spinner step and one piece of text per
// household in list order, close, "done.". The report takes its name only once it is written whole; until then,
// and after any failure, an earlier report of the same name stays as it was. Errors travel as FileError: an open
// failure before the announcement, a write, flush, sync, close or rename failure after the last spinner step, in
// place of "done.".
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "model/stake.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/replacement_file.h"

namespace rollcard {

struct ReportFile {
  std::string_view announcement;  // "Writing family report to: " before "[path]..."
  std::string_view header;        // written before the first household
  bool privateFile = false;       // only its owner may read or write it: it holds sensitive information
};

// One report on its way: its new file opened and announced, its bytes collected and sent on as they grow, one
// spinner step for each household, and at the end the report put in place and "done." said. For a report
// whose households do not simply follow the list.
class ReportOutput {
 public:
  // Opens the new file (FileError on failure, before anything is said) and announces it.
  ReportOutput(Files& files, const std::string& path, const ReportFile& report, Console& console);

  // Where the report's bytes go; every line ends in kLineEnd.
  std::string& out() { return file_.buffer(); }

  // One household: its spinner step, then what `write` appends to out(), then the bytes on their way.
  template <class Write>
  void Household(Write&& write) {
    console_.ShowProgress();
    write(out());
    file_.SendIfFull();
  }

  // Several households formatted already: their spinner steps, then their bytes on their way.
  void Chunk(std::size_t households, std::string_view text);

  // Sends the bytes on once there is a write's worth, for a report that writes between its households.
  void SendIfFull() { file_.SendIfFull(); }

  // Puts the report in its place and says "done.". Throws FileError (Write) instead.
  void Commit();

 private:
  ReplacementFile file_;
  Console& console_;
};

// `writeHousehold` appends the household's bytes (or nothing) to the file's buffer, lines ending in kLineEnd.
using HouseholdWriter = std::function<void(const Stake& stake, const Household& household, std::string& out)>;

// The report whose households follow the list: the header, then each household's bytes in list order. A long
// list is formatted in chunks on several threads (parallel.h), so `writeHousehold` must be safe to call on
// several at once; the bytes and the console are those of one thread.
void WriteReport(const Stake& stake, Files& files, const std::string& path, const ReportFile& report, Console& console,
                 const HouseholdWriter& writeHousehold);

// Appends a number in decimal, with a minus sign when it is negative.
void AppendInt(std::string& out, int value);

// Appends "unit-household" ("1234-105"), the numbers that tell a household apart where it has no name to show.
void AppendHouseholdNumbers(std::string& out, const Household& household);

}  // namespace rollcard
