/*
 * Supplies two display hosts, each offered when its environment variable is set and non-empty.
 * Both end in one lazily made SDL display.
 */
#include "device/sdl_display/sdl_display_hosts.h"

#include <cstdlib>

#include "device/sdl_display/sdl_display.h"

namespace device {
namespace {

bool Named(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && value[0] != '\0';
}

Display* TheSdlDisplay() {
  // Never deleted, so no destructor runs at exit.
  static SdlDisplay& display = *new SdlDisplay;
  return &display;
}

Display* MakeX11(bool asked) {
  // Overwrites an inherited value; SDL reads it when video starts.
  if (asked) setenv("SDL_VIDEODRIVER", "x11", 1);
  return TheSdlDisplay();
}

Display* MakeWayland(bool asked) {
  if (asked) setenv("SDL_VIDEODRIVER", "wayland", 1);
  return TheSdlDisplay();
}

}  // namespace

const DisplayHost kX11DisplayHost = {"x11", [] { return Named("DISPLAY"); }, MakeX11, nullptr};

const DisplayHost kWaylandDisplayHost = {"wayland", [] { return Named("WAYLAND_DISPLAY"); },
                                         MakeWayland, nullptr};

}  // namespace device
