#pragma once
// What the Win32 run-time library of a windowed program asks of the window system: a message
// box for its run-time errors, and its quit signals as a quit message. A console program
// links no window system and the table stays empty; every windowed program links
// karn_runtime_win32_window, whose window_system_win32.cpp fills it with the window manager's
// calls before main.

namespace karn {

struct WindowSystemCalls {
  // Shows the text under the caption and waits until it is dismissed. Usable from a fault
  // handler.
  void (*showMessageBox)(const char* caption, const char* text);
  // Makes SIGINT, SIGTERM and SIGHUP post a quit message.
  void (*catchQuitSignals)();
  // Holds those signals off the calling thread (a process on its way out).
  void (*holdQuitSignals)();
};

extern WindowSystemCalls WindowSystemTable;

}  // namespace karn
