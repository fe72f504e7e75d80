#pragma once
// The console's own state, shared by the files of the console services. Private to
// platform/win32.

#include <mutex>

#include "platform/win32/console.h"
#include "platform/win32/console_device.h"

namespace win32 {

struct ConsoleState {
  WORD attribute = 0x07;
  DWORD inputMode = kInitialInputMode;
  DWORD outputMode = kInitialOutputMode;
};

// Guards ConsoleState and the device's screen side: the main thread and the control-handler
// thread both write to the screen.
std::mutex& ConsoleScreenLock();

// Read and written under ConsoleScreenLock.
ConsoleState& ConsoleSettings();

// The device, when one is installed or the host console has been set up; nullptr before.
ConsoleDevice* ConsoleDeviceInUse();

// Puts the state back to a new console's and detaches the standard output (console_output.cpp).
void ResetConsoleState();

}  // namespace win32
