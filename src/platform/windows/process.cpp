#include "platform/process.h"

#include <windows.h>

#include <cstring>

namespace rollcard {

const char* const kNullDevice = "NUL";

namespace {

// What the console control handler finds. It runs on a thread of its own, so the state is guarded by a lock
// that is valid from the start (tests never prepare the process); a hold is that lock held.
char pendingPath[MAX_PATH * 4];
bool pendingSet = false;
bool reportInPlace = false;
SRWLOCK stateLock = SRWLOCK_INIT;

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
  if (pendingSet) DeleteFileA(pendingPath);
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

void SetPendingTemporary(const std::string& path) {
  pendingSet = !path.empty() && path.size() < sizeof pendingPath;
  if (pendingSet) std::memcpy(pendingPath, path.c_str(), path.size() + 1);
}

void SetReportInPlace() {
  pendingSet = false;
  reportInPlace = true;
}

}  // namespace rollcard
