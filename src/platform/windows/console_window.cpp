#include "platform/console_window.h"

#include <windows.h>

namespace rollcard::console_window {

namespace {

volatile LONG waitingStatus = 0;

// Runs on a thread of its own. The report is safe by now, so the process can end at once, with the run's
// status rather than the one Windows gives a process ended by its console.
BOOL WINAPI EndWithRunStatus(DWORD) { ExitProcess(static_cast<UINT>(waitingStatus)); }

bool OpenedByScript() {
  wchar_t value[2];
  return GetEnvironmentVariableW(L"ROLLCARD_SCRIPT_WINDOW", value, 2) == 1 && value[0] == L'1';
}

}  // namespace

ConsoleWindowFacts Observe() {
  ConsoleWindowFacts facts;
  // With room for two, the count says whether anyone else is attached; it is the number needed when larger.
  DWORD processes[2];
  facts.consoleProcesses = GetConsoleProcessList(processes, 2);
  // All reports.cmd opened from Explorer shares the window with the cmd.exe that runs it, which closes the
  // window when the script ends: the script says so, as only cmd.exe's command line tells it from a prompt's.
  if (facts.consoleProcesses == 2 && OpenedByScript()) facts.consoleProcesses = 1;
  DWORD mode = 0;
  // A console, not merely a character device: NUL is one too.
  facts.inputIsConsole = GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
  facts.outputIsConsole = GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
  HWND window = GetConsoleWindow();
  facts.windowVisible = window != nullptr && IsWindowVisible(window) != 0;
  return facts;
}

void WaitForEnter(int exitStatus) {
  waitingStatus = exitStatus;
  SetConsoleCtrlHandler(EndWithRunStatus, TRUE);
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  // An Enter pressed while the run went on must not close the window before its messages can be read.
  FlushConsoleInputBuffer(input);
  wchar_t typed[64];
  DWORD got = 0;
  while (ReadConsoleW(input, typed, sizeof typed / sizeof typed[0], &got, nullptr) && got > 0) {
    bool enter = false;
    for (DWORD i = 0; i < got && !enter; ++i) enter = typed[i] == L'\r' || typed[i] == L'\n';
    if (enter) break;
  }
  SetConsoleCtrlHandler(EndWithRunStatus, FALSE);
}

}  // namespace rollcard::console_window
