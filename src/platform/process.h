// What the process needs before it does anything else, so that no outside state can harm a report: the
// standard descriptors open, SIGPIPE and SIGXFSZ coming back as the error numbers EPIPE and EFBIG, and SIGINT,
// SIGTERM and SIGHUP removing the report's temporary file before they end the process as they would have.
#pragma once

#include <string>

namespace rollcard {

// Call once, first thing in main.
void PrepareProcess();

// The temporary file that a signal must remove, or none (an empty path). Set by the system's Files.
void SetPendingTemporary(const std::string& path);

}  // namespace rollcard
