// The contents page of a run that writes every report: the export's day and the run's, then a row for each
// report with what it is for, how it is used, its file as a relative link (so that the folder can be copied or
// mailed whole), and what its run counted; a report that was not written says why. One sheet for a stake of a
// few units.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"

namespace rollcard {

struct ContentsEntry {
  std::string_view name;               // "Member directory"
  std::string_view purpose;            // a line on what it is for
  std::string_view use;                // where it goes: "Print", "Import into ..."
  std::string_view file;               // a bare name in the page's folder
  std::vector<std::string> counts;     // "12 households", in the program's words
  std::optional<std::string> failure;  // not written: why, as the console told it
};

struct ContentsInput {
  std::optional<Date> exportDay;  // the day the membership file was last modified, when it could be told
  std::span<const ContentsEntry> entries;
};

// Writes the page to `path`, dated `today`: "Writing contents (HTML) report to: [path]...done.". Throws
// FileError when the file cannot be opened or written.
void WriteContentsPage(const ContentsInput& input, Files& files, const std::string& path, const Date& today,
                       Console& console);

}  // namespace rollcard
