#include "platform/process.h"

#include <windows.h>

#include <atomic>
#include <cstring>

namespace rollcard {

const char* const kNullDevice = "NUL";

namespace {

// What the console control handler finds. It runs on a thread of its own, so the state is guarded by a lock
// that is valid from the start (tests never prepare the process); a hold is that lock held. A thread that writes
// a report has a slot of its own while its temporary file exists.
struct PendingSlot {
  bool pending = false;
  char path[MAX_PATH * 4];
};
PendingSlot pendingSlots[kPendingTemporaries];
thread_local PendingSlot* ownSlot = nullptr;
bool reportInPlace = false;
std::atomic<int> reportsToCome{0};
SRWLOCK stateLock = SRWLOCK_INIT;

void ReleaseOwnSlot() {
  if (ownSlot) ownSlot->pending = false;
  ownSlot = nullptr;
}

BOOL WINAPI RemovePendingAndEnd(DWORD event) {
  AcquireSRWLockExclusive(&stateLock);
  // The new report has its name: the run goes on to its end and its own status.
  if (reportInPlace) {
    ReleaseSRWLockExclusive(&stateLock);
    // Windows ends the process as soon as the handler of a closing console, a logoff or a shutdown returns, so
    // that one waits here while the run finishes; the system ends it after a few seconds at most, which leaves
    // what a killed run leaves.
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) Sleep(INFINITE);
    return TRUE;
  }
  // The file was opened for deletion while open: it goes when the process ends, which closes it.
  for (const PendingSlot& slot : pendingSlots) {
    if (slot.pending) DeleteFileA(slot.path);
  }
  // The status that Windows gives a process that Ctrl-C ends, whatever the event; ended here rather than by the
  // default handler, which not every Windows-like system ends the process with that status. Nothing runs after
  // this, so no other thread can write on into the file.
  TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
  return TRUE;
}

}  // namespace

// The C runtime keeps descriptors 0 to 2 for the standard streams even when the program starts without them,
// so no file can land there; standard output's writes say when it is missing (standard_output.cpp).
void PrepareProcess(const char* /*nullDevice: not needed*/) { SetConsoleCtrlHandler(RemovePendingAndEnd, TRUE); }

EndingSignalsHeld::EndingSignalsHeld() { AcquireSRWLockExclusive(&stateLock); }

// A Ctrl-C that came during the hold has its handler waiting on the lock: it goes on from here.
EndingSignalsHeld::~EndingSignalsHeld() { ReleaseSRWLockExclusive(&stateLock); }

namespace {

// A free slot holding `path`, or none when every slot is taken or the path is too long to keep. In a hold.
PendingSlot* TakeSlot(const std::string& path) {
  if (path.empty() || path.size() >= sizeof PendingSlot::path) return nullptr;
  for (PendingSlot& slot : pendingSlots) {
    if (slot.pending) continue;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.pending = true;
    return &slot;
  }
  return nullptr;
}

}  // namespace

void SetPendingTemporary(const std::string& path) {
  // "In place" stays: once the run's last report has its name, what follows goes on to its end.
  ReleaseOwnSlot();
  ownSlot = TakeSlot(path);
}

PendingTemporary::PendingTemporary(const std::string& path) : slot_(TakeSlot(path)) {}

PendingTemporary::~PendingTemporary() {
  if (slot_) static_cast<PendingSlot*>(slot_)->pending = false;
}

void SetReportInPlace() {
  ReleaseOwnSlot();
  if (reportsToCome.load() == 0) reportInPlace = true;
}

MoreReportsToCome::MoreReportsToCome() { reportsToCome.fetch_add(1); }
MoreReportsToCome::~MoreReportsToCome() { reportsToCome.fetch_sub(1); }

}  // namespace rollcard
