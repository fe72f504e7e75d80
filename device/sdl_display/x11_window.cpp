/*
 * Looks up the Xlib display and window under an SDL window; off X11 the result has a null display,
 * which callers test before using the rest.
 */
#include "device/sdl_display/x11_window.h"

namespace device {

X11Window X11WindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return {};
  return X11Window{info.info.x11.display, info.info.x11.window, 0};
}

X11Window X11WindowAndRootOf(SDL_Window* window) {
  X11Window x11 = X11WindowOf(window);
  if (x11.display == nullptr) return {};
  XWindowAttributes attributes;
  if (XGetWindowAttributes(x11.display, x11.window, &attributes) == 0) return {};
  // Known only after a round trip to the server; X11WindowOf leaves it 0.
  x11.root = attributes.root;
  return x11;
}

}  // namespace device
