#pragma once
// The browser's row of the display hosts' table: the page served to a web browser, only
// when asked for by name (KARN_DISPLAY=browser): a program never starts listening by itself.

#include "device/display/display_host.h"

namespace device {

extern const DisplayHost kBrowserDisplayHost;

}  // namespace device
