// The OS/2 back end's start-up and its text channels.

#include <cstring>

#include "lib/console/os2/back_end_state.h"
#include "lib/console/os2/console_os2.h"
#include "lib/runtime/flavour_mark.h"

// A module of the OS/2 flavour (lib/runtime/flavour_mark.h).
[[gnu::used]] static constexpr const char* kFlavourMark = &karn_flavour_os2;

namespace karn {

void ConnectTextFile(TextChannel& channel) {
  std::memset(channel.deviceName, 0, sizeof channel.deviceName);  // the standard handles
  channel.oneCharPerRead = true;
  channel.keepHandleOnReopen = true;
  channel.read = ConsoleReadCallback;
  channel.write = ConsoleWriteCallback;
}

void StartConsoleModule() {
  SavedCursorAttribute = 0;
  ReadScreenMode();
  if (ScreenModeInfo.fbType & os2::VGMT_GRAPHICS) {
    // Clearing the new text mode in attribute 0 would leave every later character black on
    // black: a start from a graphics mode begins in light grey on black instead.
    StartupAttribute = 7;
    SetTextMode(3);
  }
  ReadStartupAttribute();
  ResetWindow();
  ConnectTextFile(StandardInput);
  ReopenForReading(StandardInput);
  ConnectTextFile(StandardOutput);
  ReopenForWriting(StandardOutput);
}

}  // namespace karn
