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

// While one lives, the signals that end a run wait, so that what is recorded below always matches the files:
// one that arrives meanwhile acts once the hold ends. Holds do not nest.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;
};

// What an ending signal finds, each set in a hold: the temporary file that it removes before the run ends
// (none for an empty path), or a report already in place. From then on, for the rest of the process, every
// ending signal is passed over: what the run does after its report (keeping the change report's export) goes
// on to its end, which a signal cutting it could only leave half done, and the run ends with its own status.
// Temporary files set after that are their writers' to remove.
void SetPendingTemporary(const std::string& path);
void SetReportInPlace();

}  // namespace rollcard
