#include "platform/win32/console_device.h"

#include <mutex>

#include "device/seam/device_slot.h"
#include "platform/win32/console_ctrl.h"
#include "platform/win32/console_state.h"
#include "platform/win32/console_terminal.h"

namespace win32 {
namespace {

ConsoleDevice* MakeHostConsole() {
  ConsoleDevice* console = new TerminalConsole(device::CurrentTerminal());
  // From now on the terminal is in raw mode: Ctrl+C must give it back on the way out.
  StartConsoleControlEvents();
  return console;
}

device::DeviceSlot<ConsoleDevice> consoleSlot(MakeHostConsole);

}  // namespace

ConsoleDevice& CurrentConsoleDevice() {
  return consoleSlot.Current();
}

ConsoleDevice* ConsoleDeviceInUse() {
  return consoleSlot.InUse();
}

void InstallConsoleDevice(ConsoleDevice* console) {
  std::lock_guard<std::mutex> lock(ConsoleScreenLock());
  consoleSlot.Install(console);
  ResetConsoleState();
}

}  // namespace win32
