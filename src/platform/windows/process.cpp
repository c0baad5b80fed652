#include "platform/process.h"

#include <windows.h>

#include <cstring>

namespace rollcard {

namespace {

// The temporary file of the report being written, for the console control handler, which runs on a thread of
// its own: a fixed buffer guarded by a lock that is valid from the start, as tests never prepare the process.
char pendingPath[MAX_PATH * 4];
bool pendingSet = false;
SRWLOCK pendingLock = SRWLOCK_INIT;

BOOL WINAPI RemovePendingAndEnd(DWORD) {
  AcquireSRWLockExclusive(&pendingLock);
  if (pendingSet) DeleteFileA(pendingPath);
  pendingSet = false;
  ReleaseSRWLockExclusive(&pendingLock);
  return FALSE;  // the default handler ends the process, as it would have
}

}  // namespace

void PrepareProcess() { SetConsoleCtrlHandler(RemovePendingAndEnd, TRUE); }

void SetPendingTemporary(const std::string& path) {
  AcquireSRWLockExclusive(&pendingLock);
  pendingSet = !path.empty() && path.size() < sizeof pendingPath;
  if (pendingSet) std::memcpy(pendingPath, path.c_str(), path.size() + 1);
  ReleaseSRWLockExclusive(&pendingLock);
}

}  // namespace rollcard
