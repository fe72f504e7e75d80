#include "platform/win32/console_ctrl_probe.h"

#include "platform/win32/console_ctrl_state.h"

namespace win32 {

void WaitForConsoleCtrlEvents() {
  std::unique_lock<std::mutex> lock(Control().mutex);
  Control().handled.wait(lock,
                         [] { return Control().generatedHandled >= Control().generatedRaised; });
}

int ConsoleCtrlHandlerCount() {
  std::lock_guard<std::mutex> lock(Control().mutex);
  return static_cast<int>(Control().handlers.size());
}

}  // namespace win32
