/*
 * Puts the console device on a terminal: its key and mouse events become console input records,
 * and screen changes are shown at a limited rate. A reader waits in WaitInput and then calls
 * TakeRecord, which converts events into a queue as it needs them; FlushInput first makes waiting
 * readers let go of the terminal, then empties queue and terminal. That side shares its state
 * under mutex_, with changed_ to signal it. Present leaves what was not shown yet to a background
 * thread, under presentMutex_.
 */
#include "platform/win32/console_terminal.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/win32/console_state.h"

namespace win32 {
namespace {

DWORD ControlKeyState(uint8_t modifiers) {
  DWORD state = 0;
  if (modifiers & device::kModShift) state |= SHIFT_PRESSED;
  if (modifiers & device::kModCtrl) state |= LEFT_CTRL_PRESSED;
  if (modifiers & device::kModAlt) state |= LEFT_ALT_PRESSED;
  return state;
}

// Without the cap, a value above 32767 would turn negative as a SHORT.
SHORT CellCoordinate(uint16_t value) {
  return static_cast<SHORT>(std::min<uint16_t>(value, 0x7FFF));
}

}  // namespace

// A key event gives two records, the press and straight after it the release; a mouse event gives
// one.
void AppendRecordsOf(const device::InputEvent& event, std::deque<INPUT_RECORD>& records) {
  INPUT_RECORD record{};
  if (event.kind == device::InputKind::Key) {
    const device::KeyEvent& key = event.key;
    record.EventType = KEY_EVENT;
    KEY_EVENT_RECORD& k = record.Event.KeyEvent;
    k.bKeyDown = TRUE;
    k.wRepeatCount = 1;
    k.wVirtualKeyCode = key.virtualKey;
    k.wVirtualScanCode = key.scanCode;
    k.uChar.AsciiChar = static_cast<CHAR>(key.character);
    k.dwControlKeyState = ControlKeyState(key.modifiers) | (key.grey ? ENHANCED_KEY : 0);
    records.push_back(record);
    // k refers to the local record, and the queue holds a copy, so this changes only the second
    // record.
    k.bKeyDown = FALSE;
    records.push_back(record);
    return;
  }
  const device::MouseEvent& mouse = event.mouse;
  record.EventType = MOUSE_EVENT;
  MOUSE_EVENT_RECORD& m = record.Event.MouseEvent;
  m.dwMousePosition = COORD{CellCoordinate(mouse.column), CellCoordinate(mouse.row)};
  m.dwButtonState = mouse.buttons;
  m.dwControlKeyState = ControlKeyState(mouse.modifiers);
  switch (mouse.action) {
    case device::MouseAction::Move:
      m.dwEventFlags = MOUSE_MOVED;
      break;
    case device::MouseAction::WheelUp:
    case device::MouseAction::WheelDown: {
      const int turn = mouse.action == device::MouseAction::WheelUp ? WHEEL_DELTA : -WHEEL_DELTA;
      m.dwEventFlags = MOUSE_WHEELED;
      // The turn goes in the high word, the buttons stay in the low one. WHEEL_DELTA is 120: up
      // gives 0x00780000, down 0xFF880000.
      m.dwButtonState |= static_cast<DWORD>(static_cast<uint16_t>(turn)) << 16;
      break;
    }
    default:
      m.dwEventFlags = 0;
      break;
  }
  records.push_back(record);
}

void TerminalConsole::Present() {
  terminal_.Refresh();
  std::lock_guard<std::mutex> lock(presentMutex_);
  unshown_ = true;
  if (!presenterStarted_) {
    presenterStarted_ = true;
    // The thread never ends and uses this object, so the object must outlive it.
    std::thread([this] { ShowLateChanges(); }).detach();
  }
  presented_.notify_one();
}

void TerminalConsole::ShowLateChanges() {
  constexpr auto kFrameTime = std::chrono::milliseconds(20);
  // How often a repaint the terminal asks for (after a resize or a stop) is looked for while
  // the program writes nothing, as when it waits for a key.
  constexpr auto kRepaintLook = std::chrono::milliseconds(100);
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(presentMutex_);
      presented_.wait_for(lock, kRepaintLook, [&] { return unshown_; });
      if (!unshown_ && !terminal_.RepaintPending()) continue;
      // Cleared before the flush: a Present that comes later sets it again and gets a round of its
      // own.
      unshown_ = false;
    }
    // No lock is held here, so the program can go on writing and one flush shows it all.
    std::this_thread::sleep_for(kFrameTime);
    // presentMutex_ is released by now. Present takes it with the screen lock already held, so
    // taking the two in the opposite order here could deadlock.
    std::lock_guard<std::mutex> lock(ConsoleScreenLock());
    terminal_.Flush();
  }
}

void TerminalConsole::WaitWhileFlushing(std::unique_lock<std::mutex>& lock) {
  changed_.wait(lock, [&] { return !flushing_; });
}

bool TerminalConsole::WaitInput(int32_t timeoutMs) {
  if (!keyboard_) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Without a keyboard no record can come: only a cancel or the time-out ends the wait. The flag
    // stays set until a wait consumes it.
    auto cancelled = [&] { return cancelled_; };
    if (timeoutMs < 0) {
      changed_.wait(lock, cancelled);
    } else {
      changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), cancelled);
    }
    cancelled_ = false;
    return false;
  }
  {
    std::unique_lock<std::mutex> lock(mutex_);
    WaitWhileFlushing(lock);
    if (!records_.empty()) return true;
    // Counted under the same lock that showed no flush running, so a FlushInput starting now sees
    // this reader and waits for it.
    ++waiters_;
  }
  const bool ready = terminal_.WaitInput(timeoutMs);
  std::lock_guard<std::mutex> lock(mutex_);
  --waiters_;
  changed_.notify_all();
  return ready;
}

void TerminalConsole::CancelWait() {
  if (keyboard_) {
    terminal_.CancelWait();
    return;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  cancelled_ = true;
  changed_.notify_all();
}

bool TerminalConsole::TakeRecord(INPUT_RECORD& record) {
  if (!keyboard_) return false;
  std::unique_lock<std::mutex> lock(mutex_);
  WaitWhileFlushing(lock);
  device::InputEvent event;
  // Stops at the first event that yields records. After a key press, the next call finds the
  // release queued and does not ask the terminal.
  while (records_.empty() && terminal_.ReadEvent(event, 0)) {
    if (event.kind == device::InputKind::Mouse && !mouse_) continue;  // reported before it went off
    AppendRecordsOf(event, records_);
  }
  if (records_.empty()) return false;
  record = records_.front();
  records_.pop_front();
  return true;
}

void TerminalConsole::FlushInput() {
  if (!keyboard_) return;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    flushing_ = true;
    records_.clear();
    // A reader blocked in the terminal's wait holds the terminal's input side: woken, it
    // lets go, and it does not come back while the flush lasts.
    if (waiters_ > 0) terminal_.CancelWait();
    changed_.wait(lock, [&] { return waiters_ == 0; });
  }
  // A wake-up left over from an earlier cancel makes one look come back empty: hence two
  // empty looks to stop.
  device::InputEvent event;
  for (int empty = 0; empty < 2;) {
    // Runs without mutex_; flushing_ keeps readers out meanwhile.
    if (terminal_.ReadEvent(event, 0)) {
      empty = 0;
    } else {
      ++empty;
    }
  }
  std::lock_guard<std::mutex> lock(mutex_);
  flushing_ = false;
  changed_.notify_all();
}

void TerminalConsole::SetMouseInput(bool on) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    mouse_ = on;
  }
  terminal_.SetMouseReporting(on);
}

}  // namespace win32
