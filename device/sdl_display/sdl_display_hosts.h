#pragma once
// The SDL window's rows of the display hosts' table: on X11 where DISPLAY is set, on Wayland
// where WAYLAND_DISPLAY is. Both rows show the one SDL display; asked for by name, SDL is
// told which video driver to take.

#include "device/display/display_host.h"

namespace device {

extern const DisplayHost kX11DisplayHost;
extern const DisplayHost kWaylandDisplayHost;

}  // namespace device
