/*
 * Plugs the process's one terminal display into the display hosts' table, with the probe's
 * findings deciding and explaining the choice.
 */
#include "device/terminal_display/terminal_display_host.h"

#include <string>

#include "device/process/process.h"
#include "device/terminal_display/terminal_display.h"

namespace device {
namespace {

bool OffersImages() {
  TerminalDisplay& terminal = HostTerminalDisplay();
  // Must come first: the display reports no image protocol until it has been probed.
  terminal.Probe();
  return terminal.OffersImages();
}

void SayWhyNot() {
  const std::string line =
      "No terminal to show the page in: " + HostTerminalDisplay().Description() + ".\n";
  WriteToHostErrorStream(line.data(), line.size());
}

}  // namespace

const DisplayHost kTerminalDisplayHost = {
    "terminal", OffersImages, [](bool) -> Display* { return &HostTerminalDisplay(); }, SayWhyNot};

}  // namespace device
