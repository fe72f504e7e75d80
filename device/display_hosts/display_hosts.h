#pragma once
// The chooser of the display host: the table of every host, and the choice that the display
// slot makes on first use (CurrentDisplay in device/display/display.h).

#include <span>

#include "device/display/display_host.h"

namespace device {

// Every host, in the order the automatic choice tries them.
std::span<const DisplayHost* const> DisplayHosts();

// The display of the host named by `asked` (KARN_DISPLAY), else of the first host whose
// `available` says yes. An unknown name is reported on the error stream and the choice goes
// on without it. When no host is available, each host says why not, and the first host is
// made: it tells the program that there is no screen.
Display* ChooseDisplay(std::span<const DisplayHost* const> hosts, const char* asked);

// The same choice, without a host when none is available (nullptr): a replay needs no screen.
Display* ChooseAvailableDisplay(std::span<const DisplayHost* const> hosts, const char* asked);

}  // namespace device
