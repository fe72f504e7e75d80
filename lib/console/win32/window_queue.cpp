// The window path's message queue: the thread's queue of the window manager.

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

}  // namespace

WindowMessageQueue ThreadMessageQueue = {PeekThreadMessage, TranslateAndDispatch,
                                         WaitThreadMessage};

}  // namespace karn
