#include "device/display/x11_focus.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>

namespace device {
namespace {

struct X11Window {
  Display* display = nullptr;
  Window root = 0;
};

X11Window X11WindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return {};
  XWindowAttributes attributes;
  if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) == 0) {
    return {};
  }
  return X11Window{info.info.x11.display, attributes.root};
}

}  // namespace

bool X11WithoutWindowManager(SDL_Window* window) {
  const X11Window x11 = X11WindowOf(window);
  if (x11.display == nullptr) return false;
  // A window manager names its check window on the root window.
  const Atom check = XInternAtom(x11.display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return true;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* value = nullptr;
  const int status = XGetWindowProperty(x11.display, x11.root, check, 0, 1, False, XA_WINDOW, &type,
                                        &format, &count, &remaining, &value);
  if (value != nullptr) XFree(value);
  return status != Success || type != XA_WINDOW || count == 0;
}

bool X11FocusOnNoWindow(SDL_Window* window) {
  const X11Window x11 = X11WindowOf(window);
  if (x11.display == nullptr) return false;
  Window focus = None;
  int revertTo = 0;
  XGetInputFocus(x11.display, &focus, &revertTo);
  return focus == None || focus == PointerRoot || focus == x11.root;
}

}  // namespace device
