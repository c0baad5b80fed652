#include "driver/export_keeper.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <new>

#include "platform/file_error.h"
#include "platform/replacement_file.h"

namespace rollcard {

namespace {

std::string TwoDigits(int value) {
  return std::string{static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

std::string DayName(const Date& day) {
  std::string year = std::to_string(day.year);
  year.insert(0, year.size() < 4 ? 4 - year.size() : 0, '0');
  return year + "-" + TwoDigits(day.month) + "-" + TwoDigits(day.day);
}

}  // namespace

void ExportKeeper::Copy(const std::string& from, OpenFolder& folder, const std::string& name,
                        const std::string& shown) {
  std::unique_ptr<InputFile> source;
  if (int code = files_.OpenForReading(from, source)) {
    if (code == ENOENT) return;  // an optional file that this export does not have
    throw FileError(FileError::Op::Open, from, code);
  }
  std::unique_ptr<OutputFile> copy;
  if (int code = folder.CreateNewFile(name, copy)) throw FileError(FileError::Op::Open, shown, code);
  // Written whole or not at all is the hidden folder's to ensure, as it takes its name only when all are in.
  // The system copies what it can by itself; what it leaves, all of the file where it cannot, is read and
  // written here.
  std::uint64_t copied = 0;
  if (int code = copy->CopyFrom(*source, copied)) throw FileError(FileError::Op::Write, shown, code);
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

int ExportKeeper::Keep(const Date& day, Console& console) {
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

int ExportKeeper::Remove(const KeptExport& kept) {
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
