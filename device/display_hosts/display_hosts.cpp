/*
 * Chooses the display host and keeps the result in one slot, which the program's accessors read
 * and InstallDisplay can replace. The slot is given MakeChosenDisplay, which reads KARN_DISPLAY
 * and wraps or replaces the chosen host when input is recorded or replayed. Both choosers take the
 * table as a parameter, so the same rules work on any list of hosts.
 */
#include "device/display_hosts/display_hosts.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "device/browser_display/browser_display_host.h"
#include "device/charset/visible_text.h"
#include "device/display/display.h"
#include "device/display/display_player.h"
#include "device/display/display_recorder.h"
#include "device/process/process.h"
#include "device/recording/program_session.h"
#include "device/sdl_display/sdl_display_hosts.h"
#include "device/terminal_display/terminal_display_host.h"

namespace device {
namespace {

constexpr const DisplayHost* kHosts[] = {
    &kX11DisplayHost,
    &kWaylandDisplayHost,
    &kTerminalDisplayHost,
    &kBrowserDisplayHost,
};

void Report(const std::string& text) {
  const std::string line = text + "\n";
  WriteToHostErrorStream(line.data(), line.size());
}

std::string HostNames(std::span<const DisplayHost* const> hosts) {
  std::string names;
  for (const DisplayHost* host : hosts) {
    if (!names.empty()) names += ", ";
    names += host->name;
  }
  return names;
}

// The chosen host, with the recorder in front of it or the player in its place when the
// program's input is recorded or replayed.
Display* MakeChosenDisplay() {
  const char* asked = std::getenv("KARN_DISPLAY");
  // Replay is looked at first, so a recording is not written while one is played. The player may
  // be given a null display.
  if (Recording* replay = ProgramReplay()) {
    return new DisplayPlayer(*replay, ChooseAvailableDisplay(DisplayHosts(), asked));
  }
  Display* host = ChooseDisplay(DisplayHosts(), asked);
  if (RecordingWriter* writer = ProgramRecording()) return new DisplayRecorder(*writer, *host);
  return host;
}

DeviceSlot<Display> displaySlot(MakeChosenDisplay);

}  // namespace

std::span<const DisplayHost* const> DisplayHosts() {
  return kHosts;
}

Display* ChooseAvailableDisplay(std::span<const DisplayHost* const> hosts, const char* asked) {
  if (asked != nullptr && asked[0] != '\0') {
    for (const DisplayHost* host : hosts) {
      // A host asked for by name is made without consulting `available`; true tells it that it was
      // named.
      if (std::strcmp(host->name, asked) == 0) return host->make(true);
    }
    Report("KARN_DISPLAY=" + VisibleText(asked) + " is none of " + HostNames(hosts) + ".");
  }
  for (const DisplayHost* host : hosts) {
    // A host without an `available` function is passed over here and can be had by name.
    if (host->available != nullptr && host->available()) return host->make(false);
  }
  return nullptr;
}

Display* ChooseDisplay(std::span<const DisplayHost* const> hosts, const char* asked) {
  if (Display* display = ChooseAvailableDisplay(hosts, asked)) return display;
  for (const DisplayHost* host : hosts) {
    if (host->sayWhyNot != nullptr) host->sayWhyNot();
  }
  // The list must not be empty, as front() needs an element.
  return hosts.front()->make(false);
}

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
