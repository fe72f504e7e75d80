#include "device/display/x11_connection.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdio>

namespace device {
namespace {

X11FailureHandler failureHandler = nullptr;

int OnConnectionLost(Display* display) {
  char what[256];
  std::snprintf(what, sizeof what, "the connection to the X server %s was lost",
                DisplayString(display));
  failureHandler(what, true);
  return 0;  // not reached: Xlib would end the process
}

int OnProtocolError(Display* display, XErrorEvent* error) {
  char name[128] = "";
  XGetErrorText(display, error->error_code, name, sizeof name);
  char what[256];
  std::snprintf(what, sizeof what, "the X server refused a request (%s, request code %d)", name,
                error->request_code);
  failureHandler(what, false);
  return 0;
}

}  // namespace

int X11ConnectionOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return -1;
  }
  return ConnectionNumber(info.info.x11.display);
}

void CatchX11Failures(X11FailureHandler handler) {
  failureHandler = handler;
  XSetIOErrorHandler(OnConnectionLost);
  XSetErrorHandler(OnProtocolError);
}

}  // namespace device
