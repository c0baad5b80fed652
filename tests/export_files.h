// Small exports for the change report's tests: the files of one export as named fields, a base stake of three
// households with callings and teaching assignments, the stake that a run reads from them, and the console of
// a run of /m over exports of its size. Every name and number is invented.
#pragma once

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "driver/change_run.h"
#include "input/kept_exports.h"
#include "test_util.h"

namespace rollcard::test {

struct ExportFiles {
  std::vector<MemberRecord> members;
  std::vector<std::string> callings;
  std::vector<std::string> teachers;
};

// A member; a head at position 1 gives the household an address, a city line, a postal code and a phone.
inline MemberRecord Person(const char* household, const char* position, const char* name, const char* number,
                           const char* birth) {
  MemberRecord m{.household = household, .position = position, .name = name, .memberNumber = number};
  m.birthDate = birth;
  if (m.position == "01") {
    m.address = std::string(household) == "00001" ? "1 Elm Street" : "2 Oak Lane";
    m.city = "Millbrook, ST";
    m.zip = "99001";
    m.phone = std::string("555-01") + (household + 3);
  }
  return m;
}

// Three households of unit 1000, with two callings and two teaching assignments.
inline ExportFiles Base() {
  return {
      {Person("00001", "01", "Abbott, Al", "101", "19800131"), Person("00001", "02", "Abbott, Bea", "102", "19820214"),
       Person("00001", "03", "Abbott, Cy", "103", "20100505"), Person("00002", "01", "Baker, Di", "201", "19700707"),
       Person("00002", "03", "Baker, Ed", "203", "20050303"), Person("00003", "01", "Cole, Fay", "301", "19600606")},
      {CallingLine("101", "EQ", "Elders Quorum President", "2301"),
       CallingLine("201", "PRI", "Primary Teacher", "2402")},
      {TeachersLine('H', "Baker, Di", "Cole, Fay", "00001", "01"),
       TeachersLine('V', "Abbott, Bea", "", "00002", "01")}};
}

// The export's files in `dir` (MEMOUT.DAT, ORGOUT.DAT, HTVTOUT.DAT; UNITNAME.TXT when `unitNames` is given).
inline void WriteExport(const TempDir& dir, const ExportFiles& files, const std::string& folder = "",
                        const std::string& unitNames = "") {
  std::vector<std::string> lines;
  for (const MemberRecord& member : files.members) lines.push_back(MemberLine(member));
  dir.Write(folder + "MEMOUT.DAT", DosLines(lines));
  dir.Write(folder + "ORGOUT.DAT", DosLines(files.callings));
  dir.Write(folder + "HTVTOUT.DAT", DosLines(files.teachers));
  if (!unitNames.empty()) dir.Write(folder + "UNITNAME.TXT", unitNames);
}

// The export as a run reads it, callings and teachers included.
inline LoadedExport Load(const ExportFiles& files) {
  TempDir dir;
  WriteExport(dir, files);
  StringConsole console;
  return ReadExport(dir.File("MEMOUT.DAT"), Options{}, SystemFiles(), console, kRunDate);
}

inline MemberRecord& Find(ExportFiles& files, const std::string& name) {
  return *std::find_if(files.members.begin(), files.members.end(),
                       [&](const MemberRecord& m) { return m.name == name; });
}

inline void Drop(ExportFiles& files, const std::string& name) {
  std::erase_if(files.members, [&](const MemberRecord& m) { return m.name == name; });
}

// Sets the file's modification time to noon of `day`, local time.
inline void SetModifiedDay(const std::string& path, const Date& day) {
  std::tm noon{};
  noon.tm_year = day.year - 1900;
  noon.tm_mon = day.month - 1;
  noon.tm_mday = day.day;
  noon.tm_hour = 12;
  noon.tm_isdst = -1;
  // The two clocks differ by their epochs: the file clock's now, moved by as much as the day is from now.
  const auto away = std::chrono::system_clock::from_time_t(std::mktime(&noon)) - std::chrono::system_clock::now();
  std::filesystem::last_write_time(path,
                                   std::filesystem::file_time_type::clock::now() +
                                       std::chrono::duration_cast<std::filesystem::file_time_type::duration>(away));
}

// The console of a run of the base stake's size (3 households, 6 members, 2 callings, 2 teachers), written as
// it goes, the spinner counted along.
class Script {
 public:
  Script& Reading(const std::string& folder = "") {
    text_ += "Processing members from [" + folder + "MEMOUT.DAT] (type=3)..." + Steps(6) + "done.\n  3 families\n" +
             "  6 members\nProcessing callings from [" + folder + "ORGOUT.DAT]..." + Steps(2) +
             "done.\n  2 callings\nProcessing teachers from [" + folder + "HTVTOUT.DAT]..." + Steps(2) +
             "done.\n  2 teachers\n";
    return *this;
  }
  Script& Comparing(const std::string& kept) {
    text_ += "Comparing with the export kept in [ROLLPREV/" + kept + "]:\n";
    return Reading("ROLLPREV/" + kept + "/");
  }
  Script& Writing(const std::string& counts = "") {
    text_ += "Writing change report (HTML) report to: [ROLLCRDM.HTM]..." + Steps(3) + "done.\n" + counts;
    return *this;
  }
  Script& Line(const std::string& line) {
    text_ += line;
    return *this;
  }
  Script& Keeping(const std::string& name) { return Line("Keeping this export in [ROLLPREV/" + name + "]...done.\n"); }
  const std::string& text() const { return text_; }

 private:
  std::string Steps(int count) {
    std::string steps = Spinner(step_, count);
    step_ += count;
    return steps;
  }
  std::string text_;
  int step_ = 0;
};

// The base export with the Abbotts' phone ending in `phone`, its membership file modified on `day`.
inline void WritePhoneExport(const TempDir& dir, const std::string& phone, const Date& day) {
  ExportFiles files = Base();
  Find(files, "Abbott, Al").phone = "555-" + phone;
  WriteExport(dir, files);
  SetModifiedDay(dir.File("MEMOUT.DAT"), day);
}

// The names in a folder, hidden ones too, sorted; none when it is not there.
inline std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The sample ward as the suites that run every report use it: the examples, a WITHHELD.TXT saved as UTF-16 that
// withholds one household and names one that is not there, and in ROLLPREV an export kept on 29 November 2026
// in which one phone differs, so that /m compares and keeps.
inline void CopyExamplesForEveryReport(const TempDir& dir) {
  CopyExamples(dir);
  std::string withheld = "\xFF\xFE";
  for (char c : std::string_view("# asked to be left out\r\n1234\t102\r\n99999\r\n")) withheld += {c, '\0'};
  dir.Write("WITHHELD.TXT", withheld);
  std::filesystem::create_directories(dir.File("ROLLPREV/2026-11-29"));
  for (const char* name : kExportFiles) {
    std::string bytes = dir.Read(name);
    if (std::string_view(name) == "MEMOUT.DAT") bytes.replace(bytes.find("555-0133"), 8, "555-0199");
    dir.Write(std::string("ROLLPREV/2026-11-29/") + name, bytes);
  }
}

// Removes from ROLLPREV all that a run kept there after CopyExamplesForEveryReport.
inline void ForgetKept(const TempDir& dir) {
  for (const std::string& name : Names(dir.File("ROLLPREV"))) {
    if (name != "2026-11-29") std::filesystem::remove_all(dir.File("ROLLPREV/" + name));
  }
}

inline const std::string kNothingKept = "No earlier export is kept here; this one is kept for next time.\n";
// The counts after the report when one household's phone is all that changed.
inline const std::string kOnePhone =
    "  0 households moved in\n  0 households moved out\n  0 new members\n  0 members no longer listed\n"
    "  1 changes\n  0 callings begun\n  0 callings ended\n  0 teaching assignments changed\n";

}  // namespace rollcard::test
