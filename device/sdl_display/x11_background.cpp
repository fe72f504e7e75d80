/*
 * Lets the X server paint the window black on its own: one function sets the background pixel, the
 * other clears the strips around a kept rectangle, which fills them with that background. The
 * background has to be set first, as a clear paints with whatever the window has at that moment.
 */
#include "device/sdl_display/x11_background.h"

#include "device/sdl_display/x11_window.h"

namespace device {
namespace {

void Clear(const X11Window& x11, int x, int y, int width, int height) {
  // A width or height of 0 would stretch to the window's edge: an empty area clears nothing.
  if (width <= 0 || height <= 0) return;
  XClearArea(x11.display, x11.window, x, y, static_cast<unsigned>(width),
             static_cast<unsigned>(height), False);
}

}  // namespace

bool X11PaintBackgroundBlack(SDL_Window* window) {
  const X11Window x11 = X11WindowOf(window);
  if (x11.display == nullptr) return false;
  XSetWindowBackground(x11.display, x11.window, 0);  // black in XRGB
  return true;
}

void X11ClearAround(SDL_Window* window, int width, int height, const WindowArea& kept) {
  const X11Window x11 = X11WindowOf(window);
  if (x11.display == nullptr) return;
  if (kept.width <= 0 || kept.height <= 0) {
    XClearWindow(x11.display, x11.window);
  } else {
    const int right = kept.x + kept.width;
    const int bottom = kept.y + kept.height;
    // In a 100 x 80 window with 60 x 60 kept at (20, 10), the strips are 100 x 10 above and below
    // and 20 x 60 at each side: none overlap.
    Clear(x11, 0, 0, width, kept.y);
    Clear(x11, 0, bottom, width, height - bottom);
    Clear(x11, 0, kept.y, kept.x, kept.height);
    Clear(x11, right, kept.y, width - right, kept.height);
  }
  XFlush(x11.display);
}

}  // namespace device
