// The console window that Windows opens for a program started from Explorer (a double-click, or a folder
// dropped on it) closes the moment the program ends, taking every message with it. A run that has such a
// window to itself waits for Enter first; one typed into a shell, redirected, or started hidden never does.
#pragma once

namespace rollcard {

// What the decision rests on, as the system tells it.
struct ConsoleWindowFacts {
  // Processes attached to the console, this one included; 0 for none. The cmd.exe that runs All reports.cmd
  // opened from Explorer, which closes the window as the script ends, does not count.
  unsigned long consoleProcesses = 0;
  bool inputIsConsole = false;   // standard input is the console (not a file, a pipe or NUL)
  bool outputIsConsole = false;  // standard output is the console
  bool windowVisible = false;    // the console has a window on the screen
};

// Whether the run ends by waiting for Enter: only with the console to itself, both standard input and output
// on it, its window visible, and `neverWait` (the option /n) not given.
bool WaitsForEnter(const ConsoleWindowFacts& facts, bool neverWait);

namespace console_window {

// The facts of this process; where there are no console windows, none of them holds.
ConsoleWindowFacts Observe();

// Waits until Enter is pressed on the console; what was typed before the call does not count. Returns at once
// when the console's input ends or fails. A console closed while waiting, or Ctrl+C, ends the process with
// `exitStatus`, the run's status.
void WaitForEnter(int exitStatus);

}  // namespace console_window

}  // namespace rollcard
