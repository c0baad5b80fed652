// The folders of the operating system, as the program keeps earlier exports in them: what stands at a name
// (never following a symbolic link), and folders opened once by handle, in which entries are listed, made,
// written, renamed and removed by their bare names, so that a link put at the folder's name meanwhile is never
// written through. Every call returns 0 or the operating system's error number, captured right after the call
// that failed, as Files does. Tests put their own Folders in place of the system's to fail any chosen call.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"

namespace rollcard {

// What stands at a name, seen without following a symbolic link. On Windows a reparse point that stands for
// another name (a symbolic link, a junction) counts as a link; any other, such as the placeholder of a file
// kept in the cloud, is the file or folder it holds.
enum class EntryKind { Missing, File, Folder, Link, Other };

struct FolderEntry {
  std::string name;  // the bare name, without its folder
  EntryKind kind = EntryKind::Missing;
  std::chrono::system_clock::time_point modified{};  // when it was last modified
  Date modifiedDay;                                  // that day in the local time zone
};

// A folder opened once and held by its handle: every call names an entry of it by its bare name and works in
// the folder that was opened, whatever is put at the folder's name afterwards, and a symbolic link at an
// entry's name is never followed or written through. Calls return 0 or the error number, as Folders' do.
class OpenFolder {
 public:
  virtual ~OpenFolder() = default;

  // The folder's entries as Folders::Inspect sees each, without "." and "..", in no particular order.
  virtual int List(std::vector<FolderEntry>& entries) = 0;

  // Opens the folder `name` in it, refusing a symbolic link or anything else in its place (ENOTDIR or ELOOP).
  virtual int Open(const std::string& name, std::unique_ptr<OpenFolder>& folder) = 0;

  // Creates the folder `name` for its owner alone (0700 less the umask; on Windows the parent's permissions
  // apply). EEXIST when anything stands there.
  virtual int MakePrivate(const std::string& name) = 0;

  // Creates a new folder for its owner alone, named as a temporary file of `target` is (".TARGET.tmp-" and six
  // letters or digits that are drawn), and gives its name in `made`.
  virtual int MakeTemporary(const std::string& target, std::string& made) = 0;

  // Creates the new file `name` for writing, its owner's alone (0600): EEXIST when anything stands there.
  virtual int CreateNewFile(const std::string& name, std::unique_ptr<OutputFile>& file) = 0;

  // Gives the folder `from` the name `to`, where nothing may stand: EEXIST when anything does.
  virtual int Rename(const std::string& from, const std::string& to) = 0;

  // Removes the file `name`, or the folder `name`, which must be empty.
  virtual int RemoveFile(const std::string& name) = 0;
  virtual int RemoveFolder(const std::string& name) = 0;

  // Puts the folder's own entries on the storage device, so that a rename in it outlives a power cut. Best
  // effort: nothing is reported.
  virtual void Sync() = 0;
};

class Folders {
 public:
  virtual ~Folders() = default;

  // What stands at `path`, and when it was last modified. Nothing there is an answer, not an error: the kind
  // is Missing and the call returns 0.
  virtual int Inspect(const std::string& path, FolderEntry& entry) = 0;

  // Opens the folder `path` once, refusing a symbolic link or anything else in its place (ENOTDIR, or ELOOP,
  // as the system says); with `create`, first creates it for its owner alone when nothing stands there.
  virtual int Open(const std::string& path, bool create, std::unique_ptr<OpenFolder>& folder) = 0;
};

// The folders of the operating system the program was built for.
Folders& SystemFolders();

}  // namespace rollcard
