#pragma once
// A display host: one way of showing the page (an SDL window on X11 or on Wayland, the
// controlling terminal, ...), as a row of the chooser's table (device/display_hosts). A new
// host is a file that defines its row and one line in that table.

namespace device {

class Display;

struct DisplayHost {
  // The value of KARN_DISPLAY that asks for this host.
  const char* name;
  // Whether what the environment offers lets the automatic choice take this host; nullptr
  // for a host that is used only when asked for by name.
  bool (*available)();
  // The host's display, made on the first call and never destroyed; `asked` says that
  // KARN_DISPLAY named it.
  Display* (*make)(bool asked);
  // Says on the error stream why the host cannot show the page, when the automatic choice
  // found no host; nullptr when there is nothing to say beyond what `available` found.
  void (*sayWhyNot)();
};

}  // namespace device
