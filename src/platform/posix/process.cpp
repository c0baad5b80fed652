#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>

namespace rollcard {

const char* const kNullDevice = "/dev/null";

namespace {

// What the signal handler finds: fixed storage, as a handler may neither allocate nor take locks, and lock-free
// atomics, which it may use. A thread that writes a report has a slot of its own while its temporary file
// exists. The handler may run on any thread, so a slot's path is whole before its state says it is pending.
enum SlotState : int { kFree, kFilling, kPending };
struct PendingSlot {
  std::atomic<int> state{kFree};
  char path[4096];
};
PendingSlot pendingSlots[kPendingTemporaries];
thread_local PendingSlot* ownSlot = nullptr;
std::atomic<int> reportInPlace{0};
std::atomic<int> reportsToCome{0};
// The holds under way on every thread (a mask would hold only the thread that set it), and kEnding while a
// signal removes the temporary files: no hold begins then, so that no file is made that it would miss.
constexpr int kEnding = 1 << 30;
std::atomic<int> holdState{0};
std::atomic<int> deferredSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kEndingSignals) sigaddset(&set, signal);
  return set;
}

extern "C" void RemovePendingAndEnd(int signal) {
  // Recorded before the holds are looked at, so that the end of the last hold cannot miss it.
  deferredSignal.store(signal);
  int state = holdState.load();
  do {
    // Holds under way: the end of the last acts on the signal. Or another signal is ending the run already.
    if (state != 0) return;
  } while (!holdState.compare_exchange_weak(state, kEnding));
  deferredSignal.store(0);
  // The new report has its name: ending now would only make it look lost.
  if (reportInPlace.load()) {
    holdState.fetch_and(~kEnding);
    return;
  }
  for (PendingSlot& slot : pendingSlots) {
    if (slot.state.load() == kPending) ::unlink(slot.path);
  }
  // End as the signal would have, so that the caller sees it.
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

// A closed 0, 1 or 2 would be handed to the next file opened, and console bytes would land in the report. When
// the null device cannot be had, it stays closed, and the system's Files keep their files above 2 instead.
void KeepOpen(int fd, const char* nullDevice) {
  if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) return;
  // The lowest free descriptor is this one, as the smaller ones are open by now or cannot be opened at all.
  int null = ::open(nullDevice, O_RDWR);
  if (null >= 0 && null != fd) {
    ::dup2(null, fd);
    ::close(null);
  }
}

}  // namespace

void PrepareProcess(const char* nullDevice) {
  // A fresh start, also for a process forked from one that wrote a report.
  for (PendingSlot& slot : pendingSlots) slot.state.store(kFree);
  ownSlot = nullptr;
  reportInPlace.store(0);
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) KeepOpen(fd, nullDevice);
  // A console whose reader has gone, or a report past the file size limit, is an error number like any other.
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
  for (int signal : kEndingSignals) {
    struct sigaction current {};
    ::sigaction(signal, nullptr, &current);
    // A signal that whoever started us ignores (nohup, a background job) stays ignored.
    if (current.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = RemovePendingAndEnd;
    action.sa_mask = EndingSignals();
    // Once the report is in place the handler returns, and what it interrupted goes on.
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
  }
}

EndingSignalsHeld::EndingSignalsHeld() {
  int state = holdState.load();
  for (;;) {
    if (state & kEnding) {
      // A signal is removing the files and ending the run: this thread makes no file until it is over.
      std::this_thread::yield();
      state = holdState.load();
    } else if (holdState.compare_exchange_weak(state, state + 1)) {
      return;
    }
  }
}

// A signal that came during the holds is raised again here, on this thread, and acts before this returns.
EndingSignalsHeld::~EndingSignalsHeld() {
  if (holdState.fetch_sub(1) != 1) return;
  if (const int signal = deferredSignal.exchange(0)) ::raise(signal);
}

namespace {

void ReleaseOwnSlot() {
  if (ownSlot) ownSlot->state.store(kFree);
  ownSlot = nullptr;
}

// A free slot holding `path`, or none when every slot is taken or the path is too long to keep.
PendingSlot* TakeSlot(const std::string& path) {
  if (path.empty() || path.size() >= sizeof PendingSlot::path) return nullptr;
  for (PendingSlot& slot : pendingSlots) {
    int free = kFree;
    if (!slot.state.compare_exchange_strong(free, kFilling)) continue;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.state.store(kPending);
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
  if (slot_) static_cast<PendingSlot*>(slot_)->state.store(kFree);
}

void SetReportInPlace() {
  ReleaseOwnSlot();
  if (reportsToCome.load() == 0) reportInPlace.store(1);
}

MoreReportsToCome::MoreReportsToCome() { reportsToCome.fetch_add(1); }
MoreReportsToCome::~MoreReportsToCome() { reportsToCome.fetch_sub(1); }

}  // namespace rollcard
