#pragma once
// Presenting through the window's own surface (shared memory with the X server, a Wayland
// buffer) without a renderer: only the rectangle that changed is converted and sent, each
// mode pixel a square of a whole number of window pixels, centred between black bars. On X11,
// once the window is shown, the server paints the bars (the window's background) and the
// whole window black until the first frame: only the mode's pixels are sent.
//
// Where OpenGL is a software rasteriser, this is the cheap way to the screen: a renderer
// would upload the whole frame as a texture and draw it through the rasteriser every frame.

#include <cstdint>
#include <vector>

#include "device/display/display.h"
#include "device/display/page_conversion.h"
#include "device/sdl_display/x11_background.h"

struct SDL_Window;
struct SDL_Surface;

namespace device {

// Where the mode lies in a window: the window position of mode pixel (0, 0)'s corner and how
// many window pixels one mode pixel is wide and high.
struct ModePlacement {
  double left = 0;
  double top = 0;
  double scale = 1;
};

// The mode as large as it fits in the window, aspect kept; with `wholeFactor`, scaled by the
// largest whole factor that fits (at least 1).
ModePlacement PlaceMode(uint32_t windowWidth, uint32_t windowHeight, uint32_t modeWidth,
                        uint32_t modeHeight, bool wholeFactor);

// Copies `region` of a frame of mode pixels into a window's pixels, each mode pixel a
// `scale` x `scale` square, mode pixel (0, 0) at window pixel (left, top). Pixels of 32 bits
// (XRGB) or 8 (colormap entries).
template <typename Pixel>
void ScaleRegion(const Pixel* frame, uint32_t framePitch, const PageRect& region, uint32_t scale,
                 Pixel* window, uint32_t windowPitch, uint32_t left, uint32_t top);

class WindowSurface {
 public:
  // Takes the window's surface; false when it has none, or none of 32-bit XRGB pixels or of
  // 8-bit colormap entries (an X screen of 256 colours, where the window gets a colormap of
  // its own: an 8-bit page's palette, or 3-3-2 levels of red, green and blue for deeper ones).
  bool Attach(SDL_Window* window);
  void Detach();
  bool Attached() const { return window_ != nullptr; }

  // The mode's size; the frame starts black, and the first Present draws the whole window.
  void SetMode(uint32_t width, uint32_t height);
  void Present(const PageView& page, const PageRect& changed);
  // Draws the whole window again (after it was exposed or changed size).
  void Redraw();
  // The window was shown: draws what it holds (on X11, while that is black only, the server
  // paints it).
  void Shown();
  ModePlacement Placement() const;

 private:
  // The window's surface now (SDL makes a new one when the window changed size); nullptr when
  // it has none. `resized` tells whether it differs from the last one.
  SDL_Surface* Surface(bool& resized);
  // The window pixels that show `region` of the mode, the part inside the window only.
  WindowArea Shown(const SDL_Surface* surface, const PageRect& region) const;
  // Scales `region` of the frame into the surface; with `update`, sends it to the screen.
  void Send(SDL_Surface* surface, const PageRect& region, bool update);
  // On a surface of colormap entries: `region` of the page into indices_, the colormap kept
  // the page's palette (or the 3-3-2 levels).
  void IndexRegion(const PageView& page, const PageRect& region);
  void StoreColours(const PaletteColour* colours);

  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  int surfaceWidth_ = 0;
  int surfaceHeight_ = 0;
  uint32_t modeWidth_ = 0;
  uint32_t modeHeight_ = 0;
  std::vector<uint32_t> frame_;   // the mode's pixels as shown, XRGB8888
  bool indexed_ = false;          // the surface's pixels are colormap entries
  std::vector<uint8_t> indices_;  // ... and the mode's pixels as those
  PaletteColour colours_[256] = {};
  bool coloursStored_ = false;
  bool wholeWindowDue_ = false;  // the bars and the frame are drawn with the next Present
  bool blackOnly_ = true;        // no frame was presented since the mode was set
  bool serverPaintsBars_ = false;
  PageConverter converter_;
};

}  // namespace device
