/*
 * Drives an X screen whose pixels are colormap entries: it names the screen's 8-bit visual, gives
 * the window a colormap and fills its 256 cells. X11OwnColormap has to come before
 * X11StoreColours, which writes to whatever colormap the window has then and needs its cells
 * writable.
 */
#include "device/sdl_display/x11_colormap.h"

#include <cstdio>

#include "device/sdl_display/x11_window.h"

namespace device {

std::string X11EightBitVisual(SDL_Window* window) {
  const X11Window x11 = X11WindowOf(window);
  if (x11.display == nullptr) return {};
  XWindowAttributes attributes;
  if (XGetWindowAttributes(x11.display, x11.window, &attributes) == 0) return {};
  Screen* screen = attributes.screen;
  Visual* visual = DefaultVisualOfScreen(screen);
  if (DefaultDepthOfScreen(screen) != 8 || visual->c_class != PseudoColor) return {};
  // Room for "0x", 16 hex digits of a 64-bit id and the end mark: 19 characters.
  char name[24];
  std::snprintf(name, sizeof name, "0x%lx", XVisualIDFromVisual(visual));
  return name;
}

bool X11OwnColormap(SDL_Window* window) {
  const X11Window x11 = X11WindowOf(window);
  if (x11.display == nullptr) return false;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(x11.display, x11.window, &attributes) == 0) return false;
  // AllocAll makes every cell writable by this client; the visual must be the window's own, or the
  // server refuses the colormap.
  const Colormap colormap =
      XCreateColormap(x11.display, attributes.root, attributes.visual, AllocAll);
  XSetWindowColormap(x11.display, x11.window, colormap);
  XInstallColormap(x11.display, colormap);
  XFlush(x11.display);
  return true;
}

void X11StoreColours(SDL_Window* window, const PaletteColour* colours) {
  const X11Window x11 = X11WindowOf(window);
  if (x11.display == nullptr) return;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(x11.display, x11.window, &attributes) == 0) return;
  XColor cells[256];
  for (int i = 0; i < 256; ++i) {
    cells[i].pixel = static_cast<unsigned long>(i);
    // Widens 8 bits to X's 16 so that the ends meet: 255 * 257 = 65535, 128 * 257 = 32896.
    cells[i].red = static_cast<unsigned short>(colours[i].red * 257);
    cells[i].green = static_cast<unsigned short>(colours[i].green * 257);
    cells[i].blue = static_cast<unsigned short>(colours[i].blue * 257);
    cells[i].flags = DoRed | DoGreen | DoBlue;
  }
  XStoreColors(x11.display, attributes.colormap, cells, 256);
  XFlush(x11.display);
}

}  // namespace device
