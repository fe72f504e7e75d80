#pragma once
// The host console: the screen buffer is the terminal device's cell screen, and the input
// records are made from the terminal's decoded keys and mouse reports.
//
// Every key the terminal reports becomes a key-down record and then its key-up record
// (terminals report presses only): virtual key, set-1 scan code, CP437 character, Shift,
// Ctrl and Alt (as the left keys) and the enhanced-key flag of the grey keys. Mouse reports
// become mouse records: cell, button bits, MOUSE_MOVED for motion, MOUSE_WHEELED with the
// turn in the high word. The terminal is asked for mouse reports only while mouse input is
// on.
//
// Output from any thread reaches the terminal: Present shows changes at the terminal's frame
// rate, and what a skipped frame left behind is shown by a thread of the console's own a
// frame time later.
//
// A terminal whose input is no terminal reads the program's own standard input (a pipe or a
// file), which the program reads as the file it is: the console then has no input records,
// and a wait for them ends only when it is cancelled or times out. Likewise a terminal whose
// output is no terminal is no screen buffer (OutputIsConsole).

#include <condition_variable>
#include <deque>
#include <mutex>

#include "device/terminal/terminal.h"
#include "platform/win32/console_device.h"

namespace win32 {

class TerminalConsole final : public ConsoleDevice {
 public:
  explicit TerminalConsole(device::Terminal& terminal)
      : terminal_(terminal), keyboard_(terminal.InputIsTerminal()) {}

  int Columns() const override { return terminal_.Screen().Columns(); }
  int Rows() const override { return terminal_.Screen().Rows(); }
  device::Cell At(int column, int row) const override { return terminal_.Screen().At(column, row); }
  void Put(int column, int row, device::Cell cell) override {
    terminal_.Screen().Put(column, row, cell);
  }
  int CursorColumn() const override { return terminal_.Screen().CursorColumn(); }
  int CursorRow() const override { return terminal_.Screen().CursorRow(); }
  void SetCursor(int column, int row) override { terminal_.Screen().SetCursor(column, row); }
  void Present() override;
  void PresentNow() override { terminal_.Flush(); }
  void Bell() override { terminal_.Bell(); }

  bool WaitInput(int32_t timeoutMs) override;
  bool TakeRecord(INPUT_RECORD& record) override;
  void CancelWait() override;
  void FlushInput() override;
  bool InputIsConsole() const override { return keyboard_; }
  bool OutputIsConsole() const override { return terminal_.OutputIsTerminal(); }
  void SetMouseInput(bool on) override;
  DWORD MouseButtons() const override { return 3; }

 private:
  void WaitWhileFlushing(std::unique_lock<std::mutex>& lock);
  void ShowLateChanges();

  device::Terminal& terminal_;
  const bool keyboard_;  // the terminal's input is a terminal: records come from it
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<INPUT_RECORD> records_;  // made from a terminal event, not taken yet
  bool flushing_ = false;
  int waiters_ = 0;  // threads in the terminal's wait
  bool mouse_ = false;
  bool cancelled_ = false;  // without a keyboard: a cancel that no wait has seen yet

  std::mutex presentMutex_;
  std::condition_variable presented_;
  bool unshown_ = false;  // a Present since the last late look
  bool presenterStarted_ = false;
};

// The input records of one terminal event (a key gives two, a mouse report one).
void AppendRecordsOf(const device::InputEvent& event, std::deque<INPUT_RECORD>& records);

}  // namespace win32
