// IsKeyWaiting and WaitKey: the console path (KeyQueue) and the window path
// (WindowKeyBuffer, with the thread's window messages pumped).

#include <algorithm>

#include "lib/console/win32/console_reader.h"
#include "lib/console/win32/console_win32.h"
#include "lib/console/win32/key_queue.h"
#include "lib/console/win32/window_keys.h"
#include "lib/console/win32/window_messages.h"
#include "lib/runtime/exit_chain.h"
#include "platform/win32/synch.h"

namespace karn {

bool GraphicsActive = false;
WindowMessageQueue ThreadMessageQueue = {};
uint8_t WindowKeyBuffer[kWindowKeyBufferSize] = {};
int32_t WindowKeyCount = 0;

namespace {

void PumpWindowMessages() {
  for (;;) {
    PeekedMessage message = ThreadMessageQueue.peekMessage();
    if (message == PeekedMessage::None) return;
    if (message == PeekedMessage::Quit) Halt(kExitBreak);
    ThreadMessageQueue.translateAndDispatch();
  }
}

}  // namespace

bool IsKeyWaiting() {
  if (GraphicsActive) {
    PumpWindowMessages();
    return WindowKeyCount > 0;
  }
  return KeyCount.load() > 0;
}

uint8_t WaitKey() {
  if (GraphicsActive) {
    while (!IsKeyWaiting()) ThreadMessageQueue.waitMessage();
    uint8_t code = WindowKeyBuffer[0];
    --WindowKeyCount;
    std::copy(WindowKeyBuffer + 1, WindowKeyBuffer + 1 + WindowKeyCount, WindowKeyBuffer);
    return code;
  }
  // The semaphore only wakes; the queue decides. A wake-up that finds the queue empty (the
  // count ran ahead while codes were taken without waiting) waits again. With keyboard input
  // stopped there is no semaphore: the wait is for input to start again.
  for (;;) {
    uint8_t code = 0;
    if (TakeConsoleKey(code)) return code;
    win32::HANDLE semaphore = nullptr;
    {
      std::lock_guard<std::mutex> lock(KeyLock());
      if (KeyboardEventsOn.load()) semaphore = KeySemaphore;
    }
    if (semaphore == nullptr ||
        win32::WaitForSingleObject(semaphore, win32::INFINITE) == win32::WAIT_FAILED) {
      WaitForKeySource();
    }
  }
}

}  // namespace karn
