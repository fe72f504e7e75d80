#pragma once
// The X window under an SDL window, on SDL's own connection, so that requests reach the
// server in order with SDL's (for the files that speak X themselves: it brings the X headers).

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

namespace device {

struct X11Window {
  ::Display* display = nullptr;  // null when the window is not on X11
  Window window = 0;
  Window root = 0;  // with X11WindowAndRootOf only
};

X11Window X11WindowOf(SDL_Window* window);
// The same with the root window of the window's screen (a round trip to the server).
X11Window X11WindowAndRootOf(SDL_Window* window);

}  // namespace device
