/*
 * Lets tests wait for generated control events and count the handlers, through the shared state.
 */
#include "platform/win32/console_ctrl_probe.h"

#include "platform/win32/console_ctrl_state.h"

namespace win32 {

void WaitForConsoleCtrlEvents() {
  std::unique_lock<std::mutex> lock(ControlHandlerState().mutex);
  ControlHandlerState().handled.wait(lock, [] {
    // Comparing counts covers several events raised in a row.
    return ControlHandlerState().generatedHandled >= ControlHandlerState().generatedRaised;
  });
}

int ConsoleCtrlHandlerCount() {
  std::lock_guard<std::mutex> lock(ControlHandlerState().mutex);
  return static_cast<int>(ControlHandlerState().handlers.size());
}

}  // namespace win32
