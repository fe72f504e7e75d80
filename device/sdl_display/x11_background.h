#pragma once
// The window's background on X11 (apart, as the X headers define names like None): the X
// server paints it where the window is cleared and after every exposure, without a pixel
// from the program.

struct SDL_Window;

namespace device {

// A rectangle of window pixels.
struct WindowArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Makes the background of the window, whose pixels are XRGB, black; false when the window is
// not on X11. Nothing is painted until the window is next exposed or cleared.
bool X11PaintBackgroundBlack(SDL_Window* window);

// Paints the background over the whole window of `width` x `height` pixels but `kept` (over all
// of it when `kept` is empty), and sends the requests at once.
void X11ClearAround(SDL_Window* window, int width, int height, const WindowArea& kept);

}  // namespace device
