#include "input/kept_exports.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <new>
#include <tuple>

#include "platform/file_error.h"
#include "platform/replacement_file.h"

namespace rollcard {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number of `text`, all digits; none for anything else or a number too long to be a count of exports.
std::optional<int> Digits(std::string_view text) {
  if (text.empty() || text.size() > 4 || !std::all_of(text.begin(), text.end(), IsDigit)) return std::nullopt;
  int value = 0;
  for (char c : text) value = value * 10 + (c - '0');
  return value;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// A folder that a run killed while keeping an export left: named as a temporary file of the kept export's name.
bool IsKeepingTemporary(std::string_view name) {
  const std::optional<std::string_view> kept = NameOfTemporary(name);
  return kept && ParseKeptName(*kept);
}

// Reads until `size` bytes are in or the file ends; the number read. Throws FileError (Read).
std::size_t Fill(InputFile& file, const std::string& path, char* data, std::size_t size) {
  std::size_t filled = 0;
  while (filled < size) {
    std::size_t got = 0;
    if (int code = file.Read(data + filled, size - filled, got)) throw FileError(FileError::Op::Read, path, code);
    if (got == 0) break;
    filled += got;
  }
  return filled;
}

bool SameBytes(Files& files, const std::string& a, const std::string& b) {
  std::unique_ptr<InputFile> first;
  std::unique_ptr<InputFile> second;
  const int codeA = files.OpenForReading(a, first);
  const int codeB = files.OpenForReading(b, second);
  if (codeA == ENOENT && codeB == ENOENT) return true;
  if (codeA != 0 || codeB != 0) return false;
  // The sizes tell most exports apart without a read; a size of 0 may only mean that the system did not say.
  if (first->SizeHint() != 0 && second->SizeHint() != 0 && first->SizeHint() != second->SizeHint()) return false;
  constexpr std::size_t kChunk = std::size_t{1} << 16;
  std::string bufferA(kChunk, '\0');
  std::string bufferB(kChunk, '\0');
  try {
    for (;;) {
      const std::size_t gotA = Fill(*first, a, bufferA.data(), kChunk);
      const std::size_t gotB = Fill(*second, b, bufferB.data(), kChunk);
      if (gotA != gotB || bufferA.compare(0, gotA, bufferB, 0, gotB) != 0) return false;
      if (gotA < kChunk) return true;
    }
  } catch (const FileError&) {
    return false;  // a file that cannot be read is not the same as one that can
  }
}

}  // namespace

bool IsExportFile(std::string_view name) {
  return std::find(std::begin(kExportFiles), std::end(kExportFiles), name) != std::end(kExportFiles);
}

std::optional<KeptExport> ParseKeptName(std::string_view name) {
  if (name.size() < 10 || name[4] != '-' || name[7] != '-') return std::nullopt;
  const std::optional<int> year = Digits(name.substr(0, 4));
  const std::optional<int> month = Digits(name.substr(5, 2));
  const std::optional<int> day = Digits(name.substr(8, 2));
  if (!year || !month || !day || *year == 0 || *month < 1 || *month > 12 || *day < 1 ||
      *day > DaysInMonth(*year, *month)) {
    return std::nullopt;
  }
  KeptExport kept{std::string(name), Date{*year, *month, *day}, 1, {}};
  if (name.size() == 10) return kept;
  const std::optional<int> ofDay = name[10] == '-' ? Digits(name.substr(11)) : std::nullopt;
  if (!ofDay || *ofDay < 2 || name[11] == '0') return std::nullopt;
  kept.ofDay = *ofDay;
  return kept;
}

KeptExports::KeptExports(std::string exportFolder, Files& files, Folders& folders, Console& console)
    : exportFolder_(std::move(exportFolder)),
      keptFolder_(exportFolder_ + kKeptFolder),
      files_(files),
      folders_(folders) {
  Survey(console);
}

void KeptExports::Survey(Console& console) {
  const std::string unusable = ": no earlier export is read, and this one is not kept.";
  auto fail = [&](int code, const std::string& why) {
    problem_ = code;
    problemMessage_ = why + unusable;
    console.Write(problemMessage_ + "\n");
  };
  FolderEntry self;
  int code = folders_.Inspect(keptFolder_, self);
  if (code == 0 && self.kind == EntryKind::Missing) return;
  if (code == 0 && self.kind == EntryKind::Link)
    return fail(ENOTDIR, keptFolder_ + " is a symbolic link, which is not followed");
  if (code == 0 && self.kind != EntryKind::Folder) return fail(ENOTDIR, keptFolder_ + " is not a folder");
  // Opened once: every later step works in the folder looked into here, whatever is put at its name meanwhile.
  std::unique_ptr<OpenFolder> opened;
  std::vector<FolderEntry> entries;
  if (code == 0) code = folders_.Open(keptFolder_, /*create=*/false, opened);
  if (code == 0) code = opened->List(entries);
  if (code != 0) return fail(code, "Error reading folder " + keptFolder_ + " (" + std::to_string(code) + ")");
  kept_ = std::move(opened);

  std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  const auto stale = std::chrono::system_clock::now() - kStaleTemporaryAge;
  for (const FolderEntry& entry : entries) {
    taken_.push_back(entry.name);
    const std::string path = keptFolder_ + "/" + entry.name;
    auto ignore = [&](std::string_view why) {
      std::string line = "  Ignored [" + path + "]: ";
      line.append(why);
      console.Write(QuotedOnConsole(line) + "\n");
    };
    if (entry.kind == EntryKind::Folder && IsKeepingTemporary(entry.name)) {
      // Younger ones may belong to a run that is keeping its export right now.
      if (entry.modified < stale) RemoveStaleTemporary(entry.name);
      continue;
    }
    if (entry.kind == EntryKind::Link) {
      ignore("a symbolic link, not followed");
      continue;
    }
    if (entry.kind != EntryKind::Folder) {
      ignore("not a folder");
      continue;
    }
    std::optional<KeptExport> kept = ParseKeptName(entry.name);
    if (!kept) {
      ignore("not named after a day");
      continue;
    }
    std::unique_ptr<OpenFolder> day;
    std::vector<FolderEntry> files;
    int listed = kept_->Open(entry.name, day);
    if (listed == 0) listed = day->List(files);
    if (listed != 0) {
      ignore("it cannot be read (" + std::to_string(listed) + ")");
      continue;
    }
    std::sort(files.begin(), files.end(), [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    auto foreign = std::find_if(files.begin(), files.end(), [](const FolderEntry& file) {
      return file.kind != EntryKind::File || !IsExportFile(file.name);
    });
    if (foreign != files.end()) {
      ignore("it holds [" + foreign->name + "], which rollcard does not keep");
      continue;
    }
    kept->folder = path + "/";
    exports_.push_back(std::move(*kept));
  }
  std::sort(exports_.begin(), exports_.end(), [](const KeptExport& a, const KeptExport& b) { return Age(a) > Age(b); });
}

void KeptExports::RemoveStaleTemporary(const std::string& name) {
  std::unique_ptr<OpenFolder> folder;
  std::vector<FolderEntry> entries;
  if (kept_->Open(name, folder) != 0 || folder->List(entries) != 0) return;
  for (const FolderEntry& entry : entries) {
    const bool ours = std::any_of(std::begin(kExportFiles), std::end(kExportFiles), [&](const char* file) {
      return entry.name == file || IsTemporaryOf(entry.name, file);
    });
    if (entry.kind == EntryKind::File && ours) folder->RemoveFile(entry.name);
  }
  folder.reset();
  // Anything else in it keeps it there.
  kept_->RemoveFolder(name);
}

bool KeptExports::SameAsCurrent(const KeptExport& kept) {
  return std::all_of(std::begin(kExportFiles), std::end(kExportFiles),
                     [&](const char* name) { return SameBytes(files_, exportFolder_ + name, kept.folder + name); });
}

bool KeptExports::WouldKeep(const Date& day) const {
  const auto later =
      std::count_if(exports_.begin(), exports_.end(), [&](const KeptExport& kept) { return kept.day > day; });
  return later < 2;
}

}  // namespace rollcard
