#pragma once
// What the console services sit on: the cells of a screen with a cursor, and a source of
// input records. The host console (console_terminal.h) puts both on the terminal device;
// tests install a FakeConsole (fake_console.h) through InstallConsoleDevice, so the console
// services under test are the ones that ship.
//
// Threads: the screen side is only used under the console's screen lock; the input side is
// used from any thread (a reader waiting, another one flushing) and locks for itself.

#include <cstdint>

#include "device/terminal/cell_screen.h"
#include "platform/win32/console.h"

namespace win32 {

class ConsoleDevice {
 public:
  virtual ~ConsoleDevice() = default;

  // --- Screen ---
  virtual int Columns() const = 0;
  virtual int Rows() const = 0;
  virtual device::Cell At(int column, int row) const = 0;
  virtual void Put(int column, int row, device::Cell cell) = 0;
  virtual int CursorColumn() const = 0;
  virtual int CursorRow() const = 0;
  virtual void SetCursor(int column, int row) = 0;
  // Shows the changes when a frame is due; PresentNow shows them at once.
  virtual void Present() = 0;
  virtual void PresentNow() = 0;
  virtual void Bell() = 0;

  // --- Input ---
  // Waits up to `timeoutMs` (-1: without end) until a record can be taken. False on time-out
  // or when CancelWait woke the wait; a cancel with nobody waiting ends the next wait early.
  virtual bool WaitInput(int32_t timeoutMs) = 0;
  // Takes the next record; never waits.
  virtual bool TakeRecord(INPUT_RECORD& record) = 0;
  virtual void CancelWait() = 0;
  // Drops every record not yet taken.
  virtual void FlushInput() = 0;
  // Whether the input comes from a console (a terminal), not from a pipe or a file.
  virtual bool InputIsConsole() const = 0;
  // Whether the output goes to a console (a terminal), not to a pipe or a file.
  virtual bool OutputIsConsole() const = 0;
  // Mouse records wanted or not (the input mode's ENABLE_MOUSE_INPUT).
  virtual void SetMouseInput(bool on) = 0;
  virtual DWORD MouseButtons() const = 0;
};

// The device the console services use: the installed one, or the host console on the
// terminal device, set up on first use.
ConsoleDevice& CurrentConsoleDevice();

// Installs a device (a fake in tests); nullptr puts the host console back. The console
// starts over: attribute 7, the initial modes, no pending wrap, standard output not
// attached. Nothing may be using the console while this runs.
void InstallConsoleDevice(ConsoleDevice* console);

}  // namespace win32
