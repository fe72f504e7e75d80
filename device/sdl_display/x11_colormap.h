#pragma once
// An X screen of 256 colours (an 8-bit PseudoColor visual), where each window pixel is an
// entry of a colormap (apart, as the X headers define names like None). SDL makes no window
// surface there unless it is told the visual, and leaves the colours to the program: the
// window gets a colormap of its own, every entry the program's to set.

#include <string>

#include "device/display/display.h"

struct SDL_Window;

namespace device {

// The visual of the window's screen when its pixels are colormap entries of 8 bits (an
// "0x21" to name to SDL); empty otherwise and off X11.
std::string X11EightBitVisual(SDL_Window* window);

// Gives the window a colormap of its own whose 256 entries can all be set, and installs it
// (a window manager installs it while the window has the focus). False off X11.
bool X11OwnColormap(SDL_Window* window);
// Sets the window's 256 colours.
void X11StoreColours(SDL_Window* window, const PaletteColour* colours);

}  // namespace device
