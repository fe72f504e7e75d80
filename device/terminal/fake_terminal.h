#pragma once
// A terminal for tests: a cell screen of a chosen size, scripted input, and a log of what
// the code under test asked of the terminal.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "device/terminal/key_decoder.h"
#include "device/terminal/terminal.h"

namespace device {

class FakeTerminal final : public Terminal {
 public:
  explicit FakeTerminal(int columns = 80, int rows = 25) : screen_(columns, rows) {}

  CellScreen& Screen() override { return screen_; }
  void Refresh() override { log_.push_back("refresh"); }
  void Flush() override { log_.push_back("flush"); }
  void Bell() override {
    log_.push_back("bell");
    ++bells_;
  }

  bool PeekEvent(InputEvent& event) override;
  bool ReadEvent(InputEvent& event, int32_t timeoutMs) override;
  bool WaitInput(int32_t timeoutMs) override;
  void CancelWait() override { log_.push_back("cancel"); }
  void SetMouseReporting(bool on) override {
    log_.push_back(on ? "mouse on" : "mouse off");
    mouseReporting_ = on;
  }
  void Restore() override {
    log_.push_back("restore");
    ++restores_;
  }

  // Scripted input: whole events, or bytes that go through the real key decoder (resolved
  // at once, as if the escape time-out had passed after them).
  void PushEvent(const InputEvent& event) { events_.push_back(event); }
  void PushKey(const KeyEvent& key);
  void PushBytes(const std::string& bytes);

  // Called when a read that waits without end finds no scripted input. The default fails
  // loudly (the test would hang otherwise); a hook may push input.
  void SetEmptyReadHook(std::function<void(FakeTerminal&)> hook) {
    emptyReadHook_ = std::move(hook);
  }

  // Each call in order: "refresh", "flush", "bell", "peek", "read", "wait", "cancel",
  // "mouse on", "mouse off", "restore".
  const std::vector<std::string>& Log() const { return log_; }
  void ClearLog() { log_.clear(); }
  int Bells() const { return bells_; }
  int Restores() const { return restores_; }
  bool MouseReporting() const { return mouseReporting_; }
  size_t PendingEvents() const { return events_.size(); }

  // The text of one row, trailing blanks included.
  std::string RowText(int row) const;

 private:
  CellScreen screen_;
  std::deque<InputEvent> events_;
  std::vector<std::string> log_;
  std::function<void(FakeTerminal&)> emptyReadHook_;
  int bells_ = 0;
  int restores_ = 0;
  bool mouseReporting_ = false;
};

}  // namespace device
