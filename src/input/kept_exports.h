// The earlier exports that rollcard keeps beside the current one, in the folder ROLLPREV: at most two, each in a
// folder named after the day its MEMOUT.DAT was last modified ("2026-11-29"; a second one of that day
// "2026-11-29-2"), holding plain copies of the four input files, private to their owner. A kept export is read
// with the same readers as the current one. Nothing that rollcard did not put there is followed, read or
// removed: a symbolic link, a file where a folder belongs, a folder not named after a day, or a day's folder
// that holds anything but the export's files is told on the console and left alone. This is the look into
// ROLLPREV that chooses the export to compare with; keeping one is ExportKeeper's (driver/export_keeper.h).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "input/callings_file.h"
#include "input/membership_file.h"
#include "input/teachers_file.h"
#include "input/unit_names_file.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/folders.h"

namespace rollcard {

inline constexpr const char* kKeptFolder = "ROLLPREV";
// The files of an export, as they are kept.
inline constexpr const char* kExportFiles[] = {kMembershipPath, kUnitNamesPath, kCallingsPath, kTeachersPath};

struct KeptExport {
  std::string name;  // "2026-11-29-2"
  Date day;
  int ofDay = 1;       // 2 and up for the second and later export of one day
  std::string folder;  // where its files are: "ROLLPREV/2026-11-29-2/", after the export's own folder
};

// Whether `name` is one of kExportFiles.
bool IsExportFile(std::string_view name);

// The order of kept exports: by day, then by their number of that day.
inline auto Age(const KeptExport& kept) { return std::tie(kept.day, kept.ofDay); }

// The kept export that a folder named `name` holds: a real day "YYYY-MM-DD", and for the second and later ones
// of that day "-N" with N from 2 up and no leading zero. None for any other name.
std::optional<KeptExport> ParseKeptName(std::string_view name);

class KeptExports {
 public:
  // Looks into ROLLPREV in `exportFolder` ("" or a path ending in its separator). Tells on `console` each entry
  // that is left alone, and removes what a run killed while keeping an export left behind over an hour ago.
  KeptExports(std::string exportFolder, Files& files, Folders& folders, Console& console);

  // 0 when ROLLPREV is a folder or is not there yet; else why it cannot be used (ENOTDIR for a symbolic link or
  // a file in its place, or the error number of looking into it), with problemMessage() said on the console.
  int problem() const { return problem_; }
  const std::string& problemMessage() const { return problemMessage_; }

  // The kept exports, newest first.
  const std::vector<KeptExport>& exports() const { return exports_; }

  // Whether `kept` holds the same files as the export folder: each of the four in both with the same bytes, or
  // in neither. One that cannot be read is not the same.
  bool SameAsCurrent(const KeptExport& kept);

  // Whether an export of `day` would stay once kept: not when two kept ones are of later days.
  bool WouldKeep(const Date& day) const;

 protected:
  // What ExportKeeper, which writes into ROLLPREV, shares with the look into it.
  std::string exportFolder_;
  std::string keptFolder_;  // "ROLLPREV", after the export's folder
  Files& files_;
  Folders& folders_;
  std::unique_ptr<OpenFolder> kept_;  // ROLLPREV, once it is looked into or made
  int problem_ = 0;
  std::string problemMessage_;
  std::vector<KeptExport> exports_;
  std::vector<std::string> taken_;  // every name in ROLLPREV, ours or not

 private:
  void Survey(Console& console);
  void RemoveStaleTemporary(const std::string& name);
};

}  // namespace rollcard
