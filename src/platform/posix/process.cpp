#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace rollcard {

const char* const kNullDevice = "/dev/null";

namespace {

// What the signal handler finds: fixed storage, as a handler may neither allocate nor take locks. It is only
// changed while the signals are held, so the handler never sees it half written.
char pendingPath[4096];
volatile std::sig_atomic_t pendingSet = 0;
volatile std::sig_atomic_t reportInPlace = 0;

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kEndingSignals) sigaddset(&set, signal);
  return set;
}

sigset_t maskBeforeHold;

extern "C" void RemovePendingAndEnd(int signal) {
  // The new report has its name: ending now would only make it look lost.
  if (reportInPlace) return;
  if (pendingSet) ::unlink(pendingPath);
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
  pendingSet = 0;
  reportInPlace = 0;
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
  const sigset_t block = EndingSignals();
  ::sigprocmask(SIG_BLOCK, &block, &maskBeforeHold);
}

// A signal that came during the hold is delivered here, before this returns.
EndingSignalsHeld::~EndingSignalsHeld() { ::sigprocmask(SIG_SETMASK, &maskBeforeHold, nullptr); }

void SetPendingTemporary(const std::string& path) {
  pendingSet = 0;
  if (!path.empty() && path.size() < sizeof pendingPath) {
    std::memcpy(pendingPath, path.c_str(), path.size() + 1);
    pendingSet = 1;
  }
}

void SetReportInPlace() {
  pendingSet = 0;
  reportInPlace = 1;
}

}  // namespace rollcard
