// What the process needs before it does anything else, so that no outside state can harm a report: the
// standard descriptors open, SIGPIPE and SIGXFSZ coming back as the error numbers EPIPE and EFBIG, and SIGINT,
// SIGTERM and SIGHUP (on Windows, Ctrl-C and the console closing) removing the report's temporary file before
// they end the process as they would have. Once the report is in place they no longer end the run.
#pragma once

#include <string>

namespace rollcard {

// The device that a standard descriptor closed at the start is opened on: "/dev/null", or "NUL" on Windows.
extern const char* const kNullDevice;

// Call once, first thing in main. Tests name a `nullDevice` that cannot be opened.
void PrepareProcess(const char* nullDevice = kNullDevice);

// While one lives, on any thread, the signals that end a run wait, so that what is recorded below always matches
// the files: one that arrives meanwhile acts once the last hold ends.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;
};

// What an ending signal finds, each set in a hold: the temporary file of the report that the calling thread
// writes, which it removes before the run ends (none for an empty path), or the run's last report in place.
// From then on, for the rest of the process, every ending signal is passed over: what the run does after its
// report (keeping the change report's export) goes on to its end, which a signal cutting it could only leave
// half done, and the run ends with its own status. Temporary files set after that are their writers' to remove.
// Up to kPendingTemporaries threads may each have one at a time.
inline constexpr int kPendingTemporaries = 16;
void SetPendingTemporary(const std::string& path);
void SetReportInPlace();

// A temporary file beside the one its thread's report is written into, such as the one a library writes its
// own bytes into: while one lives, an ending signal removes that file too. Made in a hold, with the file.
class PendingTemporary {
 public:
  explicit PendingTemporary(const std::string& path);
  ~PendingTemporary();
  PendingTemporary(const PendingTemporary&) = delete;
  PendingTemporary& operator=(const PendingTemporary&) = delete;

 private:
  void* slot_ = nullptr;  // none when every slot is taken, or the path too long to keep
};

// While one lives, a report put in place is not the run's last: a run that writes several reports holds one
// while they are written, so that a signal still ends it between them.
class MoreReportsToCome {
 public:
  MoreReportsToCome();
  ~MoreReportsToCome();
  MoreReportsToCome(const MoreReportsToCome&) = delete;
  MoreReportsToCome& operator=(const MoreReportsToCome&) = delete;
};

}  // namespace rollcard
