#pragma once
// The thread's window message queue, as the window path of IsKeyWaiting and WaitKey uses it.
// ThreadMessageQueue is empty in a program that links no window system (the window path is
// taken only while GraphicsActive, which the graphics library sets); every program that links
// karn_console_win32_window finds it holding the window manager's PeekMessageA,
// TranslateMessage, DispatchMessageA and WaitMessage (window_queue.cpp), put there before
// main. A test may put a scripted queue in its place. The window procedure that runs inside
// translateAndDispatch appends key codes to WindowKeyBuffer.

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
