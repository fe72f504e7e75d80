#pragma once
// The thread's window message queue, as the window path of IsKeyWaiting and WaitKey uses it.
// The window manager fills ThreadMessageQueue in when it brings the graphics window (its
// PeekMessageA, TranslateMessage, DispatchMessageA and WaitMessage); the window procedure
// that runs inside translateAndDispatch appends key codes to WindowKeyBuffer. Until then the
// slots are null, GraphicsActive stays false and the window path is not taken.

#include <cstdint>

namespace karn {

enum class PeekedMessage : uint8_t { None, Quit, Other };

struct WindowMessageQueue {
  // PeekMessageA for any window of the thread, all messages, PM_REMOVE: None when the queue
  // is empty, Quit for WM_QUIT, Other for any other message (kept for translateAndDispatch).
  PeekedMessage (*peekMessage)();
  // TranslateMessage and DispatchMessageA on the message peekMessage took.
  void (*translateAndDispatch)();
  // WaitMessage: returns once the thread has a new message.
  void (*waitMessage)();
};

extern WindowMessageQueue ThreadMessageQueue;

}  // namespace karn
