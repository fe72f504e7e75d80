#include "platform/win32/fake_console.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace win32 {
namespace {

constexpr int kLargestSide = 0x7FFF;

// Set-1 scan code and virtual key of the keys PushText knows.
struct TextKey {
  uint8_t scanCode;
  uint8_t virtualKey;
};

TextKey TextKeyOf(char c) {
  static constexpr uint8_t kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                              49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  if (c >= 'a' && c <= 'z') return {kLetterScan[c - 'a'], static_cast<uint8_t>(c - 32)};
  if (c >= 'A' && c <= 'Z') return {kLetterScan[c - 'A'], static_cast<uint8_t>(c)};
  if (c >= '1' && c <= '9') return {static_cast<uint8_t>(c - '1' + 2), static_cast<uint8_t>(c)};
  if (c == '0') return {11, '0'};
  if (c == ' ') return {57, 0x20};
  if (c == '\r') return {28, 0x0D};
  if (c == 8) return {14, 0x08};
  if (c == 27) return {1, 0x1B};
  return {0, 0};
}

}  // namespace

FakeConsole::FakeConsole(int columns, int rows)
    : columns_(std::clamp(columns, 1, kLargestSide)),
      rows_(std::clamp(rows, 1, kLargestSide)),
      cells_(static_cast<size_t>(columns_) * static_cast<size_t>(rows_)) {}

device::Cell FakeConsole::At(int column, int row) const {
  if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return device::Cell{};
  return cells_[static_cast<size_t>(row) * static_cast<size_t>(columns_) +
                static_cast<size_t>(column)];
}

void FakeConsole::Put(int column, int row, device::Cell cell) {
  if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return;
  cells_[static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column)] =
      cell;
}

void FakeConsole::SetCursor(int column, int row) {
  cursorColumn_ = std::clamp(column, 0, columns_ - 1);
  cursorRow_ = std::clamp(row, 0, rows_ - 1);
}

bool FakeConsole::WaitInput(int32_t timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  ++waiters_;
  changed_.notify_all();
  auto ready = [&] { return !records_.empty() || cancelPending_; };
  if (timeoutMs < 0) {
    changed_.wait(lock, ready);
  } else {
    changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
  }
  --waiters_;
  if (records_.empty()) {
    cancelPending_ = false;
    return false;
  }
  return true;
}

bool FakeConsole::TakeRecord(INPUT_RECORD& record) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (records_.empty()) return false;
  record = records_.front();
  records_.pop_front();
  changed_.notify_all();
  return true;
}

void FakeConsole::CancelWait() {
  std::lock_guard<std::mutex> lock(mutex_);
  cancelPending_ = true;
  changed_.notify_all();
}

void FakeConsole::FlushInput() {
  std::lock_guard<std::mutex> lock(mutex_);
  records_.clear();
  ++flushes_;
  changed_.notify_all();
}

void FakeConsole::SetMouseInput(bool on) {
  std::lock_guard<std::mutex> lock(mutex_);
  mouseInput_ = on;
}

bool FakeConsole::MouseInput() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return mouseInput_;
}

int FakeConsole::Flushes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return flushes_;
}

void FakeConsole::PushRecord(const INPUT_RECORD& record) {
  std::lock_guard<std::mutex> lock(mutex_);
  records_.push_back(record);
  changed_.notify_all();
}

void FakeConsole::PushKey(uint8_t scanCode, char character, DWORD controlKeyState,
                          uint8_t virtualKey, bool upToo) {
  INPUT_RECORD record{};
  record.EventType = KEY_EVENT;
  KEY_EVENT_RECORD& key = record.Event.KeyEvent;
  key.bKeyDown = TRUE;
  key.wRepeatCount = 1;
  key.wVirtualKeyCode = virtualKey;
  key.wVirtualScanCode = scanCode;
  key.uChar.AsciiChar = character;
  key.dwControlKeyState = controlKeyState;
  PushRecord(record);
  if (upToo) {
    key.bKeyDown = FALSE;
    PushRecord(record);
  }
}

void FakeConsole::PushText(const std::string& text) {
  for (char c : text) {
    TextKey key = TextKeyOf(c);
    PushKey(key.scanCode, c, 0, key.virtualKey);
  }
}

void FakeConsole::PushMouse(int column, int row, DWORD buttons, DWORD flags) {
  INPUT_RECORD record{};
  record.EventType = MOUSE_EVENT;
  record.Event.MouseEvent.dwMousePosition =
      COORD{static_cast<SHORT>(column), static_cast<SHORT>(row)};
  record.Event.MouseEvent.dwButtonState = buttons;
  record.Event.MouseEvent.dwEventFlags = flags;
  PushRecord(record);
}

void FakeConsole::WaitUntilIdle() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!changed_.wait_for(lock, std::chrono::seconds(10),
                         [&] { return records_.empty() && waiters_ > 0; })) {
    std::fprintf(stderr, "FakeConsole: the scripted input was not read within 10 seconds\n");
    std::abort();
  }
}

std::string FakeConsole::RowText(int row) const {
  std::string text;
  for (int column = 0; column < columns_; ++column) {
    text += static_cast<char>(At(column, row).character);
  }
  return text;
}

size_t FakeConsole::PendingRecords() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return records_.size();
}

}  // namespace win32
