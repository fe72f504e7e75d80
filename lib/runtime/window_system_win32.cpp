// The window manager's message box and quit signals for the run-time library of a windowed
// program, put in WindowSystemTable before main.

#include "lib/runtime/window_system_calls.h"
#include "platform/win32/user32.h"

namespace karn {
namespace {

void ShowMessageBox(const char* caption, const char* text) {
  win32::MessageBoxExA(nullptr, text, caption,
                       win32::MB_OK | win32::MB_ICONHAND | win32::MB_TASKMODAL, 0);
}

bool FillWindowSystemTable() {
  WindowSystemTable = {ShowMessageBox, win32::InstallQuitSignals, win32::HoldQuitSignals};
  return true;
}

}  // namespace
}  // namespace karn

// No code calls into this file: the library's link asks for this name
// (lib/runtime/CMakeLists.txt), which brings the file, and with it the filled table, into
// every program that links the library.
extern "C" const bool karn_window_system_table_filled = karn::FillWindowSystemTable();
