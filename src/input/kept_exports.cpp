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

std::string TwoDigits(int value) {
  return std::string{static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

std::string DayName(const Date& day) {
  std::string year = std::to_string(day.year);
  year.insert(0, year.size() < 4 ? 4 - year.size() : 0, '0');
  return year + "-" + TwoDigits(day.month) + "-" + TwoDigits(day.day);
}

auto Age(const KeptExport& kept) { return std::tie(kept.day, kept.ofDay); }

bool IsExportFile(std::string_view name) {
  return std::find(std::begin(kExportFiles), std::end(kExportFiles), name) != std::end(kExportFiles);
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

void KeptExports::Copy(const std::string& from, OpenFolder& folder, const std::string& name, const std::string& shown) {
  std::unique_ptr<InputFile> source;
  if (int code = files_.OpenForReading(from, source)) {
    if (code == ENOENT) return;  // an optional file that this export does not have
    throw FileError(FileError::Op::Open, from, code);
  }
  std::unique_ptr<OutputFile> copy;
  if (int code = folder.CreateNewFile(name, copy)) throw FileError(FileError::Op::Open, shown, code);
  // Written whole or not at all is the hidden folder's to ensure, as it takes its name only when all are in.
  const std::size_t chunk = std::max<std::size_t>(files_.WriteBufferSize(), 1);
  std::string buffer(chunk, '\0');
  int error = 0;
  for (;;) {
    std::size_t got = 0;
    if (int code = source->Read(buffer.data(), chunk, got)) throw FileError(FileError::Op::Read, from, code);
    if (got == 0) break;
    for (std::size_t sent = 0; sent < got && error == 0;) {
      std::size_t written = 0;
      error = copy->Write(buffer.data() + sent, got - sent, written);
      sent += written;
    }
    if (error != 0) break;
  }
  if (error == 0) error = copy->Sync();
  const int closed = copy->Close();
  if (error == 0) error = closed;
  if (error != 0) throw FileError(FileError::Op::Write, shown, error);
}

int KeptExports::Keep(const Date& day, Console& console) {
  // The next of the day: one more than any name of that day, kept or not, so that the names keep their order.
  int ofDay = 0;
  for (const std::string& name : taken_) {
    if (std::optional<KeptExport> kept = ParseKeptName(name); kept && kept->day == day) {
      ofDay = std::max(ofDay, kept->ofDay);
    }
  }
  KeptExport added{DayName(day) + (ofDay == 0 ? "" : "-" + std::to_string(ofDay + 1)), day, ofDay + 1, {}};
  const std::string target = keptFolder_ + "/" + added.name;
  added.folder = target + "/";
  // Room for the new one first: once "done." is said, running out of memory must not make it a failure.
  exports_.reserve(exports_.size() + 1);
  console.Write("Keeping this export in [" + target + "]...");

  // Until it takes its name, the new folder and what is in it go again on any failure, memory running out
  // included: so the names to remove are made before the files, and removing them allocates nothing but the
  // folder's handle, when it has to be opened again.
  struct Temporary {
    OpenFolder& parent;
    std::string name;
    std::unique_ptr<OpenFolder> folder;
    std::vector<std::string> copies;
    std::size_t made = 0;  // the copies created so far
    ~Temporary() {
      if (name.empty()) return;
      if (!folder) {
        try {
          parent.Open(name, folder);
        } catch (const std::bad_alloc&) {
          // Left for the next run, which removes it once it is an hour old.
        }
      }
      if (folder) {
        for (std::size_t i = 0; i < made; ++i) folder->RemoveFile(copies[i]);
        folder.reset();
      }
      parent.RemoveFolder(name);
    }
  };
  try {
    if (!kept_) {
      // Made, or found made meanwhile, and opened: a link put there is refused, never written through.
      if (int code = folders_.Open(keptFolder_, /*create=*/true, kept_)) {
        throw FileError(FileError::Op::Write, keptFolder_, code);
      }
    }
    Temporary temporary{*kept_, {}, {}, {}, 0};
    temporary.copies.assign(std::begin(kExportFiles), std::end(kExportFiles));
    // Named as a report's temporary file is, so that one rule tells what a killed run left.
    std::string hidden;
    if (int code = kept_->MakeTemporary(added.name, hidden)) throw FileError(FileError::Op::Write, target, code);
    temporary.name = std::move(hidden);
    if (int code = kept_->Open(temporary.name, temporary.folder)) throw FileError(FileError::Op::Write, target, code);
    for (const std::string& name : temporary.copies) {
      // Counted before the copy is made, so that a failure halfway removes it; a file that is not there is no
      // error to remove.
      ++temporary.made;
      Copy(exportFolder_ + name, *temporary.folder, name, added.folder + name);
    }
    temporary.folder->Sync();
    // Closed before its rename, which Windows refuses for a folder held open.
    temporary.folder.reset();
    if (int renamed = kept_->Rename(temporary.name, added.name)) throw FileError(FileError::Op::Write, target, renamed);
    temporary.name.clear();
  } catch (const FileError& error) {
    console.Write(error.Message());
    return error.code();
  }
  kept_->Sync();
  console.Write("done.\n");

  exports_.push_back(std::move(added));
  std::sort(exports_.begin(), exports_.end(), [](const KeptExport& a, const KeptExport& b) { return Age(a) > Age(b); });
  while (exports_.size() > 2) {
    const KeptExport& oldest = exports_.back();
    const std::string shown = oldest.folder.substr(0, oldest.folder.size() - 1);
    if (int code = Remove(oldest)) {
      console.Write("  Could not remove the export kept in [" + shown + "] (" + std::to_string(code) + ")\n");
      break;
    }
    console.Write("  Removed the export kept in [" + shown + "]\n");
    exports_.pop_back();
  }
  return 0;
}

int KeptExports::Remove(const KeptExport& kept) {
  std::unique_ptr<OpenFolder> folder;
  std::vector<FolderEntry> entries;
  if (int code = kept_->Open(kept.name, folder)) return code;
  if (int code = folder->List(entries)) return code;
  // It held only the export's files when the run began; anything put there since keeps it.
  for (const FolderEntry& entry : entries) {
    if (entry.kind != EntryKind::File || !IsExportFile(entry.name)) return ENOTEMPTY;
  }
  for (const FolderEntry& entry : entries) {
    if (int code = folder->RemoveFile(entry.name)) return code;
  }
  folder.reset();
  return kept_->RemoveFolder(kept.name);
}

}  // namespace rollcard
