// The thread's message queue: posting, peeking, waiting, translating and dispatching. The
// message calls are where the display device is read and the screen is presented.

#include "platform/win32/user32_queue.h"

#include <algorithm>
#include <deque>

#include "device/clock/clock.h"
#include "device/clock/program_clock.h"
#include "platform/win32/user32_input.h"
#include "platform/win32/user32_keys.h"
#include "platform/win32/user32_pointer.h"
#include "platform/win32/user32_quit.h"
#include "platform/win32/window_system.h"

namespace win32 {
namespace user32_detail {
namespace {

// The longest a blocking call waits on the device before it looks at the screen again (the
// presenter's quiet look interval).
constexpr uint32_t kLongestWaitMilliseconds = 100;

// A posted message and, for a key-down, the character TranslateMessage makes of it (0 for
// none).
struct QueuedMessage {
  MSG message;
  uint16_t character;
};

struct MessageQueue {
  std::deque<QueuedMessage> messages;
  bool unseen = false;  // a message came since the thread last looked
  bool quitPosted = false;
  int quitCode = 0;
  QueuedMessage lastTaken{};
  int emptyPeeks = 0;
};

// Never destroyed: a message call may still come while the process ends.
MessageQueue& Queue() {
  static MessageQueue& queue = *new MessageQueue;
  return queue;
}

DWORD TickMilliseconds() {
  return static_cast<DWORD>(device::ProgramClock().MonotonicNanoseconds() / 1'000'000u);
}

bool Matches(const MSG& message, HWND window, UINT filterMin, UINT filterMax) {
  if (window != nullptr && message.hwnd != window) return false;
  if (filterMin == 0 && filterMax == 0) return true;
  return message.message >= filterMin && message.message <= filterMax;
}

void FillQuit(MSG* message, int exitCode) {
  *message = MSG{nullptr,          WM_QUIT, static_cast<WPARAM>(exitCode), 0, TickMilliseconds(),
                 PointerPosition()};
}

// Takes (or copies) the first message that matches; WM_QUIT only once the queue holds no
// other message that matches.
bool Take(MSG* message, HWND window, UINT filterMin, UINT filterMax, bool remove) {
  MessageQueue& queue = Queue();
  auto found =
      std::find_if(queue.messages.begin(), queue.messages.end(), [&](const QueuedMessage& queued) {
        return Matches(queued.message, window, filterMin, filterMax);
      });
  if (found != queue.messages.end()) {
    if (message != nullptr) *message = found->message;
    if (remove) {
      queue.lastTaken = *found;
      queue.messages.erase(found);
    }
    return true;
  }
  const bool signalQuit = SignalQuitPending();
  if ((queue.quitPosted || signalQuit) &&
      (filterMin == 0 || (WM_QUIT >= filterMin && WM_QUIT <= filterMax))) {
    if (message != nullptr) FillQuit(message, queue.quitPosted ? queue.quitCode : kExitBreak);
    if (remove) {
      if (queue.quitPosted) {
        queue.quitPosted = false;
      } else {
        SignalQuitRead();
      }
    }
    return true;
  }
  return false;
}

uint32_t UntilNextFrame() {
  return std::clamp<uint32_t>(window_system::MillisecondsUntilFrameDue(), 1,
                              kLongestWaitMilliseconds);
}

// Reads the display device's pending events into the queue; with a timeout, waits up to it
// for the first one. Answers whether an event came.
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
  if (came) window_system::PageMayChange();
  return came;
}

}  // namespace

void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam, uint16_t character) {
  MessageQueue& queue = Queue();
  queue.messages.push_back(QueuedMessage{
      MSG{window, message, wParam, lParam, TickMilliseconds(), PointerPosition()}, character});
  queue.unseen = true;
}

void DropUnreadPointerMove() {
  auto& messages = Queue().messages;
  if (!messages.empty() && messages.back().message.message == WM_MOUSEMOVE) messages.pop_back();
}

void ForgetMessagesOf(HWND window) {
  std::erase_if(Queue().messages,
                [window](const QueuedMessage& queued) { return queued.message.hwnd == window; });
}

}  // namespace user32_detail

using user32_detail::PumpDevice;
using user32_detail::Queue;
using user32_detail::Take;

BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
  auto& queue = Queue();
  const bool take = (remove & PM_REMOVE) != 0;
  window_system::PresentIfDue();
  // A program that polls an empty queue waits on the device until input comes or the next
  // frame is due, so that an idle loop sleeps while input still comes through at once.
  const bool idle = queue.emptyPeeks > 0;
  if (!idle) PumpDevice(0);
  queue.unseen = false;
  bool found = Take(message, window, filterMin, filterMax, take);
  if (!found && idle && PumpDevice(user32_detail::UntilNextFrame())) {
    queue.unseen = false;
    found = Take(message, window, filterMin, filterMax, take);
  }
  // A program that takes its messages until none is left draws what they ask for after that:
  // the next look at the page must not have been spent on the page from before.
  if (!found && queue.emptyPeeks == 0) window_system::PageMayChange();
  queue.emptyPeeks = found ? 0 : queue.emptyPeeks + 1;
  return found ? TRUE : FALSE;
}

BOOL GetMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax) {
  auto& queue = Queue();
  for (;;) {
    window_system::PresentIfDue();
    PumpDevice(0);
    queue.unseen = false;
    if (Take(message, window, filterMin, filterMax, true)) {
      return message->message == WM_QUIT ? FALSE : TRUE;
    }
    PumpDevice(user32_detail::UntilNextFrame());
  }
}

BOOL WaitMessage() {
  auto& queue = Queue();
  for (;;) {
    window_system::PresentIfDue();
    PumpDevice(0);
    if (queue.unseen || queue.quitPosted || user32_detail::SignalQuitPending()) break;
    PumpDevice(user32_detail::UntilNextFrame());
  }
  queue.unseen = false;
  return TRUE;
}

BOOL TranslateMessage(const MSG* message) {
  if (message == nullptr) return FALSE;
  if (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN) return FALSE;
  auto& queue = Queue();
  const MSG& taken = queue.lastTaken.message;
  uint16_t character = 0;
  if (taken.hwnd == message->hwnd && taken.message == message->message &&
      taken.wParam == message->wParam && taken.lParam == message->lParam &&
      taken.time == message->time) {
    character = queue.lastTaken.character;
  } else {
    character =
        keyboard::UsCharacter(static_cast<BYTE>(message->wParam), user32_detail::HeldModifiers());
  }
  if (character == 0) return FALSE;
  // The character message comes next, before any input that followed the key.
  const UINT charMessage = message->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  queue.messages.push_front(user32_detail::QueuedMessage{
      MSG{message->hwnd, charMessage, character, message->lParam, message->time, message->pt}, 0});
  queue.unseen = true;
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* message) {
  if (message == nullptr || message->hwnd == nullptr) return 0;
  return window_system::SendToWindow(message->hwnd, message->message, message->wParam,
                                     message->lParam);
}

void PostQuitMessage(int exitCode) {
  auto& queue = Queue();
  queue.quitPosted = true;
  queue.quitCode = exitCode;
  queue.unseen = true;
}

}  // namespace win32
