#include "platform/os2/screen_pacing.h"

#include "device/terminal/terminal.h"

namespace os2 {
namespace {

uint32_t writesSincePause = 0;

}  // namespace

void ScreenChanged() {
  if (++writesSincePause < kWritesWithoutPause) return;
  writesSincePause = 0;
  device::CurrentTerminal().Refresh();
}

void ScreenPause(bool now) {
  writesSincePause = 0;
  device::Terminal* terminal = device::TerminalInUse();
  if (terminal == nullptr) return;
  if (now) {
    terminal->Flush();
  } else {
    terminal->Refresh();
  }
}

}  // namespace os2
