#pragma once
// Whether SDL's window is shown on a window system (apart, as SDL's window-system header
// brings in the X headers, which define names like None).

struct SDL_Window;

namespace device {

// The window lies on a window system (X11, Wayland, KMS/DRM, ...): false for the drivers that
// show nothing (dummy, offscreen, evdev, whatever they are called), whose windows lie on none.
bool WindowIsShownSomewhere(SDL_Window* window);

}  // namespace device
