#include <cstring>

#include "device/display/display.h"
#include "device/process/host_signals.h"
#include "device/process/process.h"
#include "platform/win32/user32.h"

namespace win32 {

// Allocates nothing before the message is on the error stream, so that a fault handler can
// use it; the dialog only comes when a display is already in use.
int MessageBoxExA(HWND, LPCSTR text, LPCSTR caption, UINT, WORD) {
  if (text == nullptr) text = "";
  if (caption == nullptr) caption = "Error";
  size_t length = std::strlen(text);
  device::WriteToHostErrorStream(caption, std::strlen(caption));
  device::WriteToHostErrorStream(": ", 2);
  device::WriteToHostErrorStream(text, length);
  if (length == 0 || text[length - 1] != '\n') device::WriteToHostErrorStream("\n", 1);
  if (device::Display* display = device::DisplayInUse()) {
    // While the user is asked, a second quit signal ends the program, also on its way out,
    // where the quit signals are held.
    const bool held = device::LetCaughtSignalsThrough();
    display->ShowMessageBox(caption, text);
    if (held) device::HoldCaughtSignals();
  }
  return IDOK;
}

}  // namespace win32
