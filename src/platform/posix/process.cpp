#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace rollcard {

namespace {

// The temporary file of the report being written, for the signal handler: a fixed buffer, as a handler may
// neither allocate nor take locks.
char pendingPath[4096];
volatile std::sig_atomic_t pendingSet = 0;

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void RemovePendingAndEnd(int signal) {
  if (pendingSet) ::unlink(pendingPath);
  // End as the signal would have, so that the caller sees it.
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

// A closed 0, 1 or 2 would be handed to the next file opened, and console bytes would land in the report.
void KeepOpen(int fd) {
  if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) return;
  // The lowest free descriptor is this one, as the smaller ones are open by now.
  int null = ::open("/dev/null", O_RDWR);
  if (null >= 0 && null != fd) {
    ::dup2(null, fd);
    ::close(null);
  }
}

}  // namespace

void PrepareProcess() {
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) KeepOpen(fd);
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
    sigemptyset(&action.sa_mask);
    for (int other : kEndingSignals) sigaddset(&action.sa_mask, other);
    ::sigaction(signal, &action, nullptr);
  }
}

void SetPendingTemporary(const std::string& path) {
  sigset_t block;
  sigset_t previous;
  sigemptyset(&block);
  for (int signal : kEndingSignals) sigaddset(&block, signal);
  ::sigprocmask(SIG_BLOCK, &block, &previous);
  pendingSet = 0;
  if (!path.empty() && path.size() < sizeof pendingPath) {
    std::memcpy(pendingPath, path.c_str(), path.size() + 1);
    pendingSet = 1;
  }
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace rollcard
