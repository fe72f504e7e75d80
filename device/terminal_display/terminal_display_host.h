#pragma once
// The terminal's row of the display hosts' table: the controlling terminal, taken by the
// automatic choice when it answers with an image protocol; asked for by name, also in half
// blocks.

#include "device/display/display_host.h"

namespace device {

extern const DisplayHost kTerminalDisplayHost;

}  // namespace device
