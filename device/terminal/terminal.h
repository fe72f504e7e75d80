#pragma once
// The terminal device: a cell screen that a program draws into and a source of decoded key
// and mouse events, behind one interface with a host implementation (the process's own
// terminal) and a fake for tests.
//
// Screen side: callers change Screen() and then call Refresh(), which presents the screen to
// the real terminal when it changed and a frame is due (at most about 60 frames a second).
// Flush() presents at once; Bell() presents and then rings. The input side flushes before it
// blocks.
//
// Threads: the screen side and the input side keep separate state, so one thread may wait
// for input while another draws. The screen is not locked: whoever writes it from more than
// one thread serialises the writes and Refresh/Flush/Bell itself. Input operations never
// touch the screen, except that ReadEvent with a timeout other than 0 flushes it first; a
// program that reads input on a thread of its own waits with WaitInput and then takes the
// event with ReadEvent(event, 0), neither of which touches the screen.

#include <cstdint>

#include "device/terminal/cell_screen.h"
#include "device/terminal/key_event.h"

namespace device {

class Terminal {
 public:
  virtual ~Terminal() = default;

  // --- Screen ---
  virtual CellScreen& Screen() = 0;
  // Presents the screen when it changed and the last frame is at least a frame time old.
  virtual void Refresh() = 0;
  // Presents the screen now when it changed.
  virtual void Flush() = 0;
  // Presents the screen, then sounds the bell (BEL).
  virtual void Bell() = 0;

  // --- Input ---
  // The next event without taking it; never waits.
  virtual bool PeekEvent(InputEvent& event) = 0;
  // Takes the next event, waiting up to `timeoutMs` for one (-1: without end). Flushes the
  // screen before it waits. False when none came in time or the wait was cancelled.
  virtual bool ReadEvent(InputEvent& event, int32_t timeoutMs) = 0;
  // Waits up to `timeoutMs` (-1: without end) until an event can be taken, without
  // flushing the screen and without taking it. False on time-out or cancellation.
  virtual bool WaitInput(int32_t timeoutMs) = 0;
  // Wakes a thread blocked in ReadEvent or WaitInput, which then answers false.
  virtual void CancelWait() = 0;
  // How long a program that polls for keys may wait before a change it makes next can be
  // shown: until a frame time after the last frame, or a whole frame time once that passed;
  // nothing while the first screen waits to go out.
  virtual int32_t MillisecondsUntilNextFrame() const { return kFrameMilliseconds; }
  static constexpr int32_t kFrameMilliseconds = 17;

  // Whether no key can come any more: the input is closed, at its end or hung up, and every
  // event it brought was taken.
  virtual bool KeyboardGone() { return false; }

  // Whether the input is a terminal, not a pipe or a file.
  virtual bool InputIsTerminal() const { return true; }
  // Whether the output is a terminal, not a pipe or a file.
  virtual bool OutputIsTerminal() const { return true; }

  // Mouse reports (xterm button and drag tracking, SGR encoding) on or off. Nothing asks for
  // them unless a caller does; Restore turns them off again.
  virtual void SetMouseReporting(bool on) = 0;

  // --- Lifetime ---
  // Gives the terminal back: final frame, SGR reset, autowrap and cursor on, cursor where
  // the program left it, saved terminal modes restored. Safe to call more than once and from
  // a signal handler; nothing is sent afterwards. Mouse reporting is turned off.
  virtual void Restore() = 0;

  // Whether the terminal asks for a repaint (after a resize, or when the program was
  // continued) that no frame has brought yet; Refresh and Flush bring it.
  virtual bool RepaintPending() const { return false; }

  // The error (an errno value) of the first write to the output that failed, the final
  // screen's included; 0 while every write went out.
  virtual int OutputError() const { return 0; }
};

// The terminal the platform layers use: the host terminal on standard input and output,
// set up on first use (raw mode entered, size read once, restore registered as a shutdown
// hook), unless a test installed another.
Terminal& CurrentTerminal();

// The installed terminal, else the host terminal if it was set up, else nullptr (nothing is
// set up).
Terminal* TerminalInUse();

// Installs a terminal (a fake in tests); nullptr puts the host terminal back.
void InstallTerminal(Terminal* terminal);

// Restores the host terminal if it was set up; the shutdown hook the device registers.
void RestoreHostTerminal();

}  // namespace device
