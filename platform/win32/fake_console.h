#pragma once
// A console for tests: a screen buffer of any size up to 32767 x 32767 cells, scripted input
// records, and counters of what the code under test asked of it. Safe to use from several
// threads: a test thread scripts input while a reader thread of the code under test waits
// for it.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win32/console_device.h"

namespace win32 {

class FakeConsole final : public ConsoleDevice {
 public:
  explicit FakeConsole(int columns = 80, int rows = 25);

  int Columns() const override { return columns_; }
  int Rows() const override { return rows_; }
  device::Cell At(int column, int row) const override;
  void Put(int column, int row, device::Cell cell) override;
  int CursorColumn() const override { return cursorColumn_; }
  int CursorRow() const override { return cursorRow_; }
  void SetCursor(int column, int row) override;
  void Present() override { ++presents_; }
  void PresentNow() override { ++presents_; }
  void Bell() override { ++bells_; }

  bool WaitInput(int32_t timeoutMs) override;
  bool TakeRecord(INPUT_RECORD& record) override;
  void CancelWait() override;
  void FlushInput() override;
  void SetMouseInput(bool on) override;
  DWORD MouseButtons() const override { return mouseButtons_; }
  bool InputIsConsole() const override { return inputIsConsole_; }
  bool OutputIsConsole() const override { return outputIsConsole_; }

  // --- Scripting ---
  void PushRecord(const INPUT_RECORD& record);
  // A key-down record and, unless `upToo` is false, its key-up record.
  void PushKey(uint8_t scanCode, char character, DWORD controlKeyState = 0, uint8_t virtualKey = 0,
               bool upToo = true);
  // The keys of plain text (letters, digits, blanks, CR), each down and up.
  void PushText(const std::string& text);
  void PushMouse(int column, int row, DWORD buttons, DWORD flags = 0);
  void SetMouseButtons(DWORD buttons) { mouseButtons_ = buttons; }
  // Input from a pipe or a file rather than a console.
  void SetInputIsConsole(bool console) { inputIsConsole_ = console; }
  // Output to a pipe or a file rather than a console.
  void SetOutputIsConsole(bool console) { outputIsConsole_ = console; }

  // Waits until every scripted record has been taken and a thread waits for input again,
  // so that what it did with the records is done. Aborts the test program after 10 seconds.
  void WaitUntilIdle();

  // --- What happened ---
  std::string RowText(int row) const;  // trailing blanks included
  size_t PendingRecords() const;
  int Bells() const { return bells_; }
  int Presents() const { return presents_; }
  bool MouseInput() const;
  int Flushes() const;

 private:
  int columns_;
  int rows_;
  std::vector<device::Cell> cells_;
  int cursorColumn_ = 0;
  int cursorRow_ = 0;
  int bells_ = 0;
  int presents_ = 0;
  DWORD mouseButtons_ = 3;
  bool inputIsConsole_ = true;
  bool outputIsConsole_ = true;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<INPUT_RECORD> records_;
  int waiters_ = 0;
  bool cancelPending_ = false;
  bool mouseInput_ = false;
  int flushes_ = 0;
};

}  // namespace win32
