#pragma once
// What tests read of the console control handlers; linked by tests only
// (karn_platform_win32_console_fake).

namespace win32 {

// Waits until every event that GenerateConsoleCtrlEvent raised has been handled.
void WaitForConsoleCtrlEvents();

// How many handlers are installed.
int ConsoleCtrlHandlerCount();

}  // namespace win32
