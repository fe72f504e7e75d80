#pragma once
// The X input focus under an SDL window, where no window manager hands it out (apart, as the X
// headers define names like None).

struct SDL_Window;

namespace device {

// Whether the window is on X11 and no window manager announces itself on its screen.
bool X11WithoutWindowManager(SDL_Window* window);
// Whether the X input focus is on no window: none, the pointer's root, or the root window
// (which hands keys to whatever window the pointer is over); false off X11.
bool X11FocusOnNoWindow(SDL_Window* window);

}  // namespace device
