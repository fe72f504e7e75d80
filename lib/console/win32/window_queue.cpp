// The window path's message queue: the thread's queue of the window manager, put in
// ThreadMessageQueue before main.

#include "lib/console/win32/window_messages.h"
#include "platform/win32/user32.h"

namespace karn {
namespace {

win32::MSG takenMessage{};

PeekedMessage PeekThreadMessage() {
  if (!win32::PeekMessageA(&takenMessage, nullptr, 0, 0, win32::PM_REMOVE)) {
    return PeekedMessage::None;
  }
  return takenMessage.message == win32::WM_QUIT ? PeekedMessage::Quit : PeekedMessage::Other;
}

void TranslateAndDispatch() {
  win32::TranslateMessage(&takenMessage);
  win32::DispatchMessageA(&takenMessage);
}

void WaitThreadMessage() {
  win32::WaitMessage();
}

bool FillThreadMessageQueue() {
  ThreadMessageQueue = {PeekThreadMessage, TranslateAndDispatch, WaitThreadMessage};
  return true;
}

}  // namespace
}  // namespace karn

// No code calls into this file: the library's link asks for this name
// (lib/console/CMakeLists.txt), which brings the file, and with it the filled queue, into
// every program that links the library.
extern "C" const bool karn_thread_message_queue_filled = karn::FillThreadMessageQueue();
