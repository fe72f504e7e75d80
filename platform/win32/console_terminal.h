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

#include <condition_variable>
#include <deque>
#include <mutex>

#include "device/terminal/terminal.h"
#include "platform/win32/console_device.h"

namespace win32 {

class TerminalConsole final : public ConsoleDevice {
 public:
  explicit TerminalConsole(device::Terminal& terminal) : terminal_(terminal) {}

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
  void CancelWait() override { terminal_.CancelWait(); }
  void FlushInput() override;
  bool InputIsConsole() const override { return terminal_.InputIsTerminal(); }
  void SetMouseInput(bool on) override;
  DWORD MouseButtons() const override { return 3; }

 private:
  void WaitWhileFlushing(std::unique_lock<std::mutex>& lock);
  void ShowLateChanges();

  device::Terminal& terminal_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<INPUT_RECORD> records_;  // made from a terminal event, not taken yet
  bool flushing_ = false;
  int waiters_ = 0;  // threads in the terminal's wait
  bool mouse_ = false;

  std::mutex presentMutex_;
  std::condition_variable presented_;
  bool unshown_ = false;  // a Present since the last late look
  bool presenterStarted_ = false;
};

// The input records of one terminal event (a key gives two, a mouse report one).
void AppendRecordsOf(const device::InputEvent& event, std::deque<INPUT_RECORD>& records);

}  // namespace win32
