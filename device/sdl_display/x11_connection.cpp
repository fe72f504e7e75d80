/*
 * Finds the X connection under an SDL window, routes Xlib's failures to one handler and tests
 * within a time limit whether the server still replies. The connection and the handler are shared
 * by the whole process: X11ConnectionOf keeps the connection, X11ServerAnswers probes it, and
 * ForgetX11Connection has to drop it once it is closed, so that no later probe uses it.
 */
#include "device/sdl_display/x11_connection.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib-xcb.h>
#include <poll.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace device {
namespace {

Display* connection = nullptr;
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
  // SDL reads this version to know the caller's struct layout, and fails the query without it.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return -1;
  }
  connection = info.info.x11.display;
  return ConnectionNumber(connection);
}

bool AskFullScreenWhenMapped(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return false;
  }
  Display* display = info.info.x11.display;
  Atom state = XInternAtom(display, "_NET_WM_STATE", False);
  Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
  XChangeProperty(display, info.info.x11.window, state, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&fullScreen), 1);
  return true;
}

void CatchX11Failures(X11FailureHandler handler) {
  // Stored before the handlers are installed, as both call it without a null check.
  failureHandler = handler;
  XSetIOErrorHandler(OnConnectionLost);
  XSetErrorHandler(OnProtocolError);
}

bool X11ServerAnswers(int milliseconds) {
  if (connection == nullptr) return true;
  xcb_connection_t* xcb = XGetXCBConnection(connection);
  if (xcb_connection_has_error(xcb)) return false;
  // One deadline covers all the waits: of 500 ms, a first wait of 200 leaves 300 for the reply.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  auto remaining = [&] {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                deadline - std::chrono::steady_clock::now())
                                .count());
  };
  // A server that reads nothing leaves the connection full: the request would not go out.
  pollfd socket{xcb_get_file_descriptor(xcb), POLLOUT, 0};
  if (poll(&socket, 1, milliseconds) <= 0) return false;
  // Chosen because it has a reply and changes nothing on the server.
  const xcb_get_input_focus_cookie_t request = xcb_get_input_focus(xcb);
  if (xcb_flush(xcb) <= 0) return false;
  for (;;) {
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    // Asked before each wait, since the reply may already be in xcb's queue, where poll on the
    // socket would not see it. Nonzero means the matter is settled: a reply or an error proves the
    // server alive, both null means the connection broke.
    if (xcb_poll_for_reply(xcb, request.sequence, &reply, &error) != 0) {
      const bool answered = reply != nullptr || error != nullptr;
      std::free(reply);
      std::free(error);
      return answered;
    }
    socket = pollfd{xcb_get_file_descriptor(xcb), POLLIN, 0};
    const int left = remaining();
    if (left <= 0 || poll(&socket, 1, left) <= 0) return false;
  }
}

void ForgetX11Connection() {
  connection = nullptr;
}

}  // namespace device
