// Keeping the current export in ROLLPREV, after the change report: the one step of a run, besides the reports,
// that writes files. It lives with the run rather than in input, which only reads, and it builds on the look
// into ROLLPREV (KeptExports) that chose the export to compare with, so that both see one survey of the folder.
#pragma once

#include <string>

#include "input/kept_exports.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/folders.h"

namespace rollcard {

class ExportKeeper : public KeptExports {
 public:
  using KeptExports::KeptExports;

  // Copies the export folder's files into a new kept export for `day`, private to its owner (written to a
  // temporary folder, synced and renamed), then removes the oldest until two remain. Says "Keeping this export
  // in [ROLLPREV/2026-12-20]..." and "done.", or the error in place of "done.", and a line for each export
  // removed or that could not be. Returns 0, or the error number of the copy, which leaves nothing behind.
  int Keep(const Date& day, Console& console);

 private:
  int Remove(const KeptExport& kept);
  // Copies the file `from` into `folder` as `name`, written whole and synced; nothing when there is no such
  // file. Throws FileError, naming the copy as `shown`.
  void Copy(const std::string& from, OpenFolder& folder, const std::string& name, const std::string& shown);
};

}  // namespace rollcard
