// The thread's message queue: posting, peeking, waiting, translating and dispatching. The
// message calls are where the display device is read and the screen is presented.

#include <algorithm>

#include "device/clock/clock.h"
#include "platform/win32/user32_keys.h"
#include "platform/win32/user32_state.h"

namespace win32 {
namespace user32_detail {
namespace {

// The longest a blocking call waits on the device before it looks at the screen again.
constexpr uint32_t kLongestWaitMilliseconds = 16;
// The wait a polling PeekMessageA gets once the queue has stayed empty.
constexpr uint32_t kIdleWaitMilliseconds = 1;

bool Matches(const MSG& message, HWND window, UINT filterMin, UINT filterMax) {
  if (window != nullptr && message.hwnd != window) return false;
  if (filterMin == 0 && filterMax == 0) return true;
  return message.message >= filterMin && message.message <= filterMax;
}

void FillQuit(MSG* message, int exitCode) {
  *message = MSG{nullptr,          WM_QUIT, static_cast<WPARAM>(exitCode), 0, TickMilliseconds(),
                 Manager().pointer};
}

// Takes (or copies) the first message that matches; WM_QUIT only once the queue holds no
// other message that matches.
bool Take(MSG* message, HWND window, UINT filterMin, UINT filterMax, bool remove) {
  WindowManager& manager = Manager();
  auto found =
      std::find_if(manager.queue.begin(), manager.queue.end(), [&](const QueuedMessage& queued) {
        return Matches(queued.message, window, filterMin, filterMax);
      });
  if (found != manager.queue.end()) {
    if (message != nullptr) *message = found->message;
    if (remove) {
      manager.lastTaken = *found;
      manager.queue.erase(found);
    }
    return true;
  }
  const bool signalQuit = SignalQuitPending();
  if ((manager.quitPosted || signalQuit) &&
      (filterMin == 0 || (WM_QUIT >= filterMin && WM_QUIT <= filterMax))) {
    if (message != nullptr) FillQuit(message, manager.quitPosted ? manager.quitCode : 255);
    if (remove) {
      if (manager.quitPosted) {
        manager.quitPosted = false;
      } else {
        SignalQuitRead();
      }
    }
    return true;
  }
  return false;
}

uint32_t UntilNextFrame() {
  WindowManager& manager = Manager();
  const uint64_t now = device::CurrentClock().MonotonicNanoseconds();
  const uint64_t until = manager.presenter.UntilDue(now) / 1'000'000u;
  return std::clamp<uint32_t>(static_cast<uint32_t>(until), 1, kLongestWaitMilliseconds);
}

}  // namespace

void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam, uint16_t character) {
  WindowManager& manager = Manager();
  manager.queue.push_back(QueuedMessage{
      MSG{window, message, wParam, lParam, TickMilliseconds(), manager.pointer}, character});
  manager.unseen = true;
}

bool PumpDevice(uint32_t timeoutMilliseconds) {
  device::Display& display = window_system::Display();
  device::DisplayEvent event;
  if (!display.IsOpen()) {
    // No window: nothing can come but a quit from a signal, which the caller looks for.
    if (timeoutMilliseconds > 0) device::CurrentClock().SleepMilliseconds(timeoutMilliseconds);
    return false;
  }
  bool came = false;
  if (timeoutMilliseconds > 0) {
    if (!display.WaitEvent(event, timeoutMilliseconds)) return false;
    PostDeviceEvent(event);
    came = true;
  }
  while (display.IsOpen() && display.PollEvent(event)) {
    PostDeviceEvent(event);
    came = true;
  }
  return came;
}

}  // namespace user32_detail

using user32_detail::Manager;
using user32_detail::PumpDevice;
using user32_detail::Take;

BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
  auto& manager = Manager();
  const bool take = (remove & PM_REMOVE) != 0;
  window_system::PresentIfDue();
  // A program that polls an empty queue waits a little on the device each time, so that an
  // idle loop does not spin while input still comes through at once.
  const bool idle = manager.emptyPeeks > 0;
  if (!idle) PumpDevice(0);
  manager.unseen = false;
  bool found = Take(message, window, filterMin, filterMax, take);
  if (!found && idle && PumpDevice(user32_detail::kIdleWaitMilliseconds)) {
    manager.unseen = false;
    found = Take(message, window, filterMin, filterMax, take);
  }
  manager.emptyPeeks = found ? 0 : manager.emptyPeeks + 1;
  return found ? TRUE : FALSE;
}

BOOL GetMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax) {
  auto& manager = Manager();
  for (;;) {
    window_system::PresentIfDue();
    PumpDevice(0);
    manager.unseen = false;
    if (Take(message, window, filterMin, filterMax, true)) {
      return message->message == WM_QUIT ? FALSE : TRUE;
    }
    PumpDevice(user32_detail::UntilNextFrame());
  }
}

BOOL WaitMessage() {
  auto& manager = Manager();
  for (;;) {
    window_system::PresentIfDue();
    PumpDevice(0);
    if (manager.unseen || manager.quitPosted || user32_detail::SignalQuitPending()) break;
    PumpDevice(user32_detail::UntilNextFrame());
  }
  manager.unseen = false;
  return TRUE;
}

BOOL TranslateMessage(const MSG* message) {
  if (message == nullptr) return FALSE;
  if (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN) return FALSE;
  auto& manager = Manager();
  const MSG& taken = manager.lastTaken.message;
  uint16_t character = 0;
  if (taken.hwnd == message->hwnd && taken.message == message->message &&
      taken.wParam == message->wParam && taken.lParam == message->lParam &&
      taken.time == message->time) {
    character = manager.lastTaken.character;
  } else {
    character = keyboard::UsCharacter(static_cast<BYTE>(message->wParam), manager.modifiers);
  }
  if (character == 0) return FALSE;
  // The character message comes next, before any input that followed the key.
  const UINT charMessage = message->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  manager.queue.push_front(user32_detail::QueuedMessage{
      MSG{message->hwnd, charMessage, character, message->lParam, message->time, message->pt}, 0});
  manager.unseen = true;
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* message) {
  if (message == nullptr || message->hwnd == nullptr) return 0;
  return window_system::SendToWindow(message->hwnd, message->message, message->wParam,
                                     message->lParam);
}

void PostQuitMessage(int exitCode) {
  Manager().quitPosted = true;
  Manager().quitCode = exitCode;
  Manager().unseen = true;
}

}  // namespace win32
