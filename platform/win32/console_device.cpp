#include "platform/win32/console_device.h"

#include <atomic>
#include <mutex>

#include "platform/win32/console_ctrl.h"
#include "platform/win32/console_state.h"
#include "platform/win32/console_terminal.h"

namespace win32 {
namespace {

std::atomic<ConsoleDevice*> installed{nullptr};
std::atomic<ConsoleDevice*> host{nullptr};
std::once_flag hostOnce;

}  // namespace

ConsoleDevice& CurrentConsoleDevice() {
  if (ConsoleDevice* console = installed.load()) return *console;
  // Never destroyed: a reader thread may still wait on it while the process ends.
  std::call_once(hostOnce, [] {
    host.store(new TerminalConsole(device::CurrentTerminal()));
    // From now on the terminal is in raw mode: Ctrl+C must give it back on the way out.
    StartConsoleControlEvents();
  });
  return *host.load();
}

ConsoleDevice* ConsoleDeviceInUse() {
  if (ConsoleDevice* console = installed.load()) return console;
  return host.load();
}

void InstallConsoleDevice(ConsoleDevice* console) {
  std::lock_guard<std::mutex> lock(ConsoleScreenLock());
  installed.store(console);
  ResetConsoleState();
}

}  // namespace win32
