#include <cstdlib>
#include <cstring>
#include <string>

#include "device/display/display.h"
#include "device/display/host_display.h"
#include "device/process/process.h"
#include "device/terminal_display/terminal_display.h"

namespace device {
namespace {

bool Named(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && value[0] != '\0';
}

void Report(const std::string& text) {
  const std::string line = text + "\n";
  WriteToHostErrorStream(line.data(), line.size());
}

// KARN_DISPLAY chooses x11, wayland or terminal. Unset: X11 where DISPLAY is set, else
// Wayland where WAYLAND_DISPLAY is, else the controlling terminal when it shows images,
// else the window host, which says there is no screen.
Display* MakeHostDisplay() {
  const char* chosen = std::getenv("KARN_DISPLAY");
  if (chosen != nullptr && std::strcmp(chosen, "terminal") == 0) return &HostTerminalDisplay();
  if (chosen != nullptr &&
      (std::strcmp(chosen, "x11") == 0 || std::strcmp(chosen, "wayland") == 0)) {
    setenv("SDL_VIDEODRIVER", chosen, 1);
    return new HostDisplay();
  }
  if (chosen != nullptr && chosen[0] != '\0') {
    Report(std::string("KARN_DISPLAY=") + chosen + " is none of x11, wayland, terminal.");
  }
  if (Named("DISPLAY") || Named("WAYLAND_DISPLAY")) return new HostDisplay();
  TerminalDisplay& terminal = HostTerminalDisplay();
  terminal.Probe();
  if (terminal.OffersImages()) return &terminal;
  Report("No terminal to show the page in: " + terminal.Description() + ".");
  return new HostDisplay();
}

DeviceSlot<Display> displaySlot(MakeHostDisplay);

}  // namespace

Display& CurrentDisplay() {
  return displaySlot.Current();
}
Display* DisplayInUse() {
  return displaySlot.InUse();
}
void InstallDisplay(Display* display) {
  displaySlot.Install(display);
}

}  // namespace device
