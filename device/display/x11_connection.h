#pragma once
// The X connection under an SDL window (apart, as the X headers define names like None).

struct SDL_Window;

namespace device {

// The descriptor of the window's X server connection; -1 when the window is not on X11.
int X11ConnectionOf(SDL_Window* window);

}  // namespace device
