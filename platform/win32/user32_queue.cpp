// The thread's message queue: posting, peeking, waiting, translating and dispatching. The
// message calls are where the display device is read and the screen is presented.

#include "platform/win32/user32_queue.h"

#include <algorithm>
#include <deque>
#include <optional>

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

// A posted message and, for a key-down, the characters TranslateMessage makes of it.
struct QueuedMessage {
  MSG message;
  keyboard::KeyCharacters characters;
};

struct MessageQueue {
  std::deque<QueuedMessage> messages;
  bool unseen = false;  // a message came since the thread last looked
  bool quitPosted = false;
  int quitCode = 0;
  QueuedMessage lastTaken{};
  int emptyPeeks = 0;
  // A device event that waits for the program to look first (WaitsForALook), and with it
  // every event after it, still on the device.
  std::optional<device::DisplayEvent> kept;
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
// for the first one. Answers whether an event came. An event that waits for the program to
// look first (user32_input.h) holds back every event after it.
bool PumpDevice(uint32_t timeoutMilliseconds) {
  device::Display& display = window_system::Display();
  MessageQueue& queue = Queue();
  if (!display.IsOpen()) {
    queue.kept.reset();  // the window it was for has gone
    // No window: nothing can come but a quit from a signal, which the caller looks for.
    if (timeoutMilliseconds > 0) device::CurrentClock().SleepMilliseconds(timeoutMilliseconds);
    return false;
  }
  // Posts an event unless it waits for a look; then it is kept, and reading stops.
  auto post = [&queue](const device::DisplayEvent& event) {
    if (WaitsForALook(event)) {
      queue.kept = event;
      return false;
    }
    PostDeviceEvent(event);
    return true;
  };
  bool came = false;
  if (queue.kept) {
    if (WaitsForALook(*queue.kept)) return false;
    PostDeviceEvent(*queue.kept);
    queue.kept.reset();
    came = true;
  }
  bool reading = true;
  device::DisplayEvent event;
  if (timeoutMilliseconds > 0 && !came) {
    if (!display.WaitEvent(event, timeoutMilliseconds)) return false;
    came = true;
    reading = post(event);
  }
  while (reading && display.IsOpen() && display.PollEvent(event)) {
    came = true;
    reading = post(event);
  }
  if (came) window_system::PageMayChange();
  return came;
}

// A take that finds the queue empty: the program has seen all it took.
bool TakeOrLook(MSG* message, HWND window, UINT filterMin, UINT filterMax, bool remove) {
  if (Take(message, window, filterMin, filterMax, remove)) return true;
  if (Queue().messages.empty()) ProgramLooked();
  return false;
}

}  // namespace

void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
          const keyboard::KeyCharacters& characters) {
  MessageQueue& queue = Queue();
  queue.messages.push_back(QueuedMessage{
      MSG{window, message, wParam, lParam, TickMilliseconds(), PointerPosition()}, characters});
  queue.unseen = true;
}

bool SetCharactersOfUnreadKeyDown(const keyboard::KeyCharacters& characters) {
  auto& messages = Queue().messages;
  if (messages.empty()) return false;
  QueuedMessage& last = messages.back();
  if (last.message.message != WM_KEYDOWN && last.message.message != WM_SYSKEYDOWN) return false;
  last.characters = characters;
  return true;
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
using user32_detail::TakeOrLook;

BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
  auto& queue = Queue();
  const bool take = (remove & PM_REMOVE) != 0;
  window_system::PresentIfDue();
  // A program that polls an empty queue waits on the device until input comes or the next
  // frame is due, so that an idle loop sleeps while input still comes through at once.
  const bool idle = queue.emptyPeeks > 0;
  if (!idle) PumpDevice(0);
  queue.unseen = false;
  bool found = TakeOrLook(message, window, filterMin, filterMax, take);
  if (!found && idle && PumpDevice(user32_detail::UntilNextFrame())) {
    queue.unseen = false;
    found = TakeOrLook(message, window, filterMin, filterMax, take);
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
    if (TakeOrLook(message, window, filterMin, filterMax, true)) {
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
  keyboard::KeyCharacters characters;
  if (taken.hwnd == message->hwnd && taken.message == message->message &&
      taken.wParam == message->wParam && taken.lParam == message->lParam &&
      taken.time == message->time) {
    characters = queue.lastTaken.characters;
  } else if (const auto character = keyboard::UsCharacter(static_cast<BYTE>(message->wParam),
                                                          user32_detail::HeldModifiers())) {
    characters.Add(*character);
  }
  if (characters.count == 0) return FALSE;
  // The character messages come next, before any input that followed the key.
  const UINT charMessage = message->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  for (int i = characters.count - 1; i >= 0; --i) {
    queue.messages.push_front(
        user32_detail::QueuedMessage{MSG{message->hwnd, charMessage, characters.codes[i],
                                         message->lParam, message->time, message->pt},
                                     {}});
  }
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
