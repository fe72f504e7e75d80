/*
 * Fills the browser's table row, whose function returns the one shared HostBrowserDisplay.
 */
#include "device/browser_display/browser_display_host.h"

#include "device/browser_display/browser_display.h"

namespace device {

const DisplayHost kBrowserDisplayHost = {
    "browser", nullptr, [](bool) -> Display* { return &HostBrowserDisplay(); }, nullptr};

}  // namespace device
