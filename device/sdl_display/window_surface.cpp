/*
 * Draws frames through SDL's window surface at a whole scale factor, redrawing only what changed
 * where it can. A page is first converted into a copy at mode size, as XRGB pixels or, on an 8-bit
 * surface, as colormap entries; the visible part of that copy is then scaled into the surface and
 * sent to the window. A new mode, or a new or resized surface, makes the next frame redraw the
 * whole window from the copy. A window has to be attached and a mode set before frames appear, and
 * detaching forgets both.
 */
#include "device/sdl_display/window_surface.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

#include "device/sdl_display/x11_colormap.h"

namespace device {
namespace {

bool XrgbPixels(const SDL_Surface* surface) {
  const SDL_PixelFormat* format = surface->format;
  // These masks match the layout of frame_, so its pixels can be copied to the surface without
  // conversion. The fourth byte is not checked.
  return format->BytesPerPixel == 4 && format->Rmask == 0x00FF0000u &&
         format->Gmask == 0x0000FF00u && format->Bmask == 0x000000FFu;
}

bool ColormapPixels(const SDL_Surface* surface) {
  return surface->format->format == SDL_PIXELFORMAT_INDEX8;
}

// The colormap entry of an XRGB colour among 8 levels of red and green and 4 of blue.
uint8_t LevelEntry(uint32_t xrgb) {
  // Keeps the top three bits of red and green and the top two of blue. 0xFF8040 gives 7, 4 and 1,
  // so entry 224 + 16 + 1 = 241.
  return static_cast<uint8_t>((((xrgb >> 21) & 7) << 5) | (((xrgb >> 13) & 7) << 2) |
                              ((xrgb >> 6) & 3));
}

void FillLevels(PaletteColour* colours) {
  for (int i = 0; i < 256; ++i) {
    // The inverse of LevelEntry, spreading each level over 0 to 255: entry 241 becomes red 255,
    // green 145, blue 85. The bit positions in both must stay the same.
    colours[i] = PaletteColour{static_cast<uint8_t>(((i >> 5) & 7) * 255 / 7),
                               static_cast<uint8_t>(((i >> 2) & 7) * 255 / 7),
                               static_cast<uint8_t>((i & 3) * 255 / 3)};
  }
}

// The part of `region` that lands inside a window `width` x `height` at this placement.
PageRect Visible(const PageRect& region, uint32_t scale, uint32_t left, uint32_t top, int width,
                 int height) {
  // Counts whole mode pixels only, so a scaled pixel is never cut at the window's edge. The
  // comparison keeps the unsigned subtraction from wrapping when the offset lies beyond the
  // window.
  const uint32_t columns = width > static_cast<int>(left) ? (width - left) / scale : 0;
  const uint32_t rows = height > static_cast<int>(top) ? (height - top) / scale : 0;
  const uint32_t x2 = std::min(region.x + region.width, columns);
  const uint32_t y2 = std::min(region.y + region.height, rows);
  if (region.x >= x2 || region.y >= y2) return PageRect{};
  return PageRect{region.x, region.y, x2 - region.x, y2 - region.y};
}

}  // namespace

ModePlacement PlaceMode(uint32_t windowWidth, uint32_t windowHeight, uint32_t modeWidth,
                        uint32_t modeHeight, bool wholeFactor) {
  if (modeWidth == 0 || modeHeight == 0) return ModePlacement{};
  // The tighter direction decides. A 640x480 mode in a 1920x1080 window gives min(3, 2.25) = 2.25,
  // with left 240 and top 0; as a whole factor it is 2, with left 320 and top 60.
  double scale = std::min(static_cast<double>(windowWidth) / modeWidth,
                          static_cast<double>(windowHeight) / modeHeight);
  // A mode larger than the window stays at factor 1 and offset 0, and Visible cuts off what
  // overhangs.
  if (wholeFactor) scale = std::max(1.0, static_cast<double>(static_cast<uint32_t>(scale)));
  const double left = std::max(0.0, (windowWidth - modeWidth * scale) / 2);
  const double top = std::max(0.0, (windowHeight - modeHeight * scale) / 2);
  return ModePlacement{wholeFactor ? static_cast<uint32_t>(left) : left,
                       wholeFactor ? static_cast<uint32_t>(top) : top, scale};
}

// Both pitches count pixels, not bytes, and nothing is clipped here: the caller passes a region
// that fits. At scale 2, left 320 and top 60, mode pixel (10, 5) fills window columns 340 and 341
// of rows 70 and 71.
template <typename Pixel>
void ScaleRegion(const Pixel* frame, uint32_t framePitch, const PageRect& region, uint32_t scale,
                 Pixel* window, uint32_t windowPitch, uint32_t left, uint32_t top) {
  const size_t rowBytes = static_cast<size_t>(region.width) * scale * sizeof(Pixel);
  for (uint32_t y = region.y; y < region.y + region.height; ++y) {
    const Pixel* from = frame + static_cast<size_t>(y) * framePitch + region.x;
    Pixel* to = window + (top + static_cast<size_t>(y) * scale) * windowPitch + left +
                static_cast<size_t>(region.x) * scale;
    if (scale == 1) {
      std::memcpy(to, from, rowBytes);
      continue;
    }
    for (uint32_t x = 0; x < region.width; ++x) std::fill_n(to + x * scale, scale, from[x]);
    // The first window row is already widened, so the other rows of the same mode row are plain
    // copies of it.
    for (uint32_t copy = 1; copy < scale; ++copy) {
      std::memcpy(to + copy * static_cast<size_t>(windowPitch), to, rowBytes);
    }
  }
}

// The template's body is in this file, so the two pixel types in use, XRGB and colormap entries,
// are instantiated here for callers elsewhere.
template void ScaleRegion(const uint32_t*, uint32_t, const PageRect&, uint32_t, uint32_t*, uint32_t,
                          uint32_t, uint32_t);
template void ScaleRegion(const uint8_t*, uint32_t, const PageRect&, uint32_t, uint8_t*, uint32_t,
                          uint32_t, uint32_t);

// The surface's size places the mode (for the pointer) before the first frame is drawn.
bool WindowSurface::Attach(SDL_Window* window) {
  // Set before Surface, which reads it, and cleared again on failure so that Present and Redraw do
  // nothing.
  window_ = window;
  bool resized = false;
  if (Surface(resized) == nullptr) {
    window_ = nullptr;
    return false;
  }
  blackOnly_ = true;
  serverPaintsBars_ = false;
  // Makes the next StoreColours reach this window even if the colours equal those stored for an
  // earlier one.
  coloursStored_ = false;
  if (indexed_ && !X11OwnColormap(window)) {
    window_ = nullptr;
    return false;
  }
  return true;
}

void WindowSurface::Detach() {
  window_ = nullptr;
  surface_ = nullptr;
  modeWidth_ = modeHeight_ = 0;
  frame_.clear();
}

SDL_Surface* WindowSurface::Surface(bool& resized) {
  // Fetched anew on each use, because SDL invalidates the surface when the window's size changes.
  // The size is compared as well as the pointer, since a new surface may get the old one's
  // address.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr || !(XrgbPixels(surface) || ColormapPixels(surface))) return nullptr;
  indexed_ = ColormapPixels(surface);
  resized = surface != surface_ || surface->w != surfaceWidth_ || surface->h != surfaceHeight_;
  surface_ = surface;
  surfaceWidth_ = surface->w;
  surfaceHeight_ = surface->h;
  return surface;
}

void WindowSurface::SetMode(uint32_t width, uint32_t height) {
  modeWidth_ = width;
  modeHeight_ = height;
  frame_.assign(static_cast<size_t>(width) * height, 0xFF000000u);
  // Sized only for a colormap surface, so Attach has to come before SetMode.
  if (indexed_) indices_.assign(static_cast<size_t>(width) * height, 0);
  // The new mode may lie elsewhere in the window, so the next Present must draw more than its
  // changed part.
  wholeWindowDue_ = true;
  blackOnly_ = true;
}

ModePlacement WindowSurface::Placement() const {
  return PlaceMode(static_cast<uint32_t>(surfaceWidth_), static_cast<uint32_t>(surfaceHeight_),
                   modeWidth_, modeHeight_, true);
}

// Turns a region of the mode into window pixels, cut to what is visible; the result is empty when
// nothing is.
WindowArea WindowSurface::Shown(const SDL_Surface* surface, const PageRect& region) const {
  const ModePlacement placement = Placement();
  const auto scale = static_cast<uint32_t>(placement.scale);
  const auto left = static_cast<uint32_t>(placement.left);
  const auto top = static_cast<uint32_t>(placement.top);
  const PageRect visible = Visible(region, scale, left, top, surface->w, surface->h);
  if (visible.width == 0) return WindowArea{};
  return WindowArea{
      static_cast<int>(left + visible.x * scale), static_cast<int>(top + visible.y * scale),
      static_cast<int>(visible.width * scale), static_cast<int>(visible.height * scale)};
}

void WindowSurface::Send(SDL_Surface* surface, const PageRect& region, bool update) {
  const ModePlacement placement = Placement();
  const auto scale = static_cast<uint32_t>(placement.scale);
  const auto left = static_cast<uint32_t>(placement.left);
  const auto top = static_cast<uint32_t>(placement.top);
  const PageRect visible = Visible(region, scale, left, top, surface->w, surface->h);
  if (visible.width == 0) return;
  // Remembers whether the lock was taken, so that only a held lock is released.
  const bool locked = SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0;
  if (indexed_) {
    ScaleRegion(indices_.data(), modeWidth_, visible, scale, static_cast<uint8_t*>(surface->pixels),
                static_cast<uint32_t>(surface->pitch), left, top);
  } else {
    // SDL gives the pitch in bytes and ScaleRegion wants pixels, hence the division by 4; for
    // one-byte entries the two are equal.
    ScaleRegion(frame_.data(), modeWidth_, visible, scale, static_cast<uint32_t*>(surface->pixels),
                static_cast<uint32_t>(surface->pitch) / 4, left, top);
  }
  if (locked) SDL_UnlockSurface(surface);
  if (!update) return;
  const WindowArea shown = Shown(surface, visible);
  const SDL_Rect sent{shown.x, shown.y, shown.width, shown.height};
  SDL_UpdateWindowSurfaceRects(window_, &sent, 1);
}

void WindowSurface::Present(const PageView& page, const PageRect& changed) {
  // The copies are sized for the current mode, so a page of another size is dropped rather than
  // written past their ends.
  if (window_ == nullptr || page.width != modeWidth_ || page.height != modeHeight_) return;
  if (indexed_) {
    IndexRegion(page, changed);
  } else {
    converter_.ConvertRegion(page, changed, frame_.data(), static_cast<int32_t>(modeWidth_));
  }
  bool resized = false;
  SDL_Surface* surface = Surface(resized);
  if (surface == nullptr) return;
  blackOnly_ = false;
  // A new surface holds nothing of earlier frames, so the changed part alone would leave the rest
  // of the picture missing.
  if (resized || wholeWindowDue_) {
    Redraw();
  } else {
    Send(surface, changed, true);
  }
}

void WindowSurface::IndexRegion(const PageView& page, const PageRect& region) {
  // The page's own palette goes into the colormap, so its bytes serve as entries unchanged, and a
  // palette change recolours pixels outside the region too.
  if (page.bitsPerPixel == 8 && page.palette != nullptr) {
    StoreColours(page.palette);
    for (uint32_t y = region.y; y < region.y + region.height; ++y) {
      std::memcpy(indices_.data() + static_cast<size_t>(y) * modeWidth_ + region.x,
                  page.memory + static_cast<size_t>(y) * page.pitch + region.x, region.width);
    }
    return;
  }
  // Other pages share one fixed set of 256 colours: they are converted to XRGB first, then each
  // pixel is reduced to its nearest lower level.
  PaletteColour levels[256];
  FillLevels(levels);
  StoreColours(levels);
  converter_.ConvertRegion(page, region, frame_.data(), static_cast<int32_t>(modeWidth_));
  for (uint32_t y = region.y; y < region.y + region.height; ++y) {
    const size_t row = static_cast<size_t>(y) * modeWidth_;
    for (uint32_t x = region.x; x < region.x + region.width; ++x) {
      indices_[row + x] = LevelEntry(frame_[row + x]);
    }
  }
}

void WindowSurface::StoreColours(const PaletteColour* colours) {
  // Spares the X server a request for each frame while the palette stays the same. The caller's
  // array must hold as many colours as colours_, as the whole of it is compared and copied.
  if (coloursStored_ && std::memcmp(colours_, colours, sizeof colours_) == 0) return;
  std::memcpy(colours_, colours, sizeof colours_);
  coloursStored_ = true;
  X11StoreColours(window_, colours_);
}

// The background turns black once the window is mapped: a window mapped with it black is
// painted whole by the server while SDL waits for the map to be done.
void WindowSurface::Shown() {
  if (window_ == nullptr) return;
  if (!serverPaintsBars_) serverPaintsBars_ = X11PaintBackgroundBlack(window_);
  bool resized = false;
  SDL_Surface* surface = Surface(resized);
  // Until a page has been presented there is no picture to send, so clearing the window to its
  // black background is enough.
  if (surface != nullptr && serverPaintsBars_ && blackOnly_) {
    X11ClearAround(window_, surface->w, surface->h, WindowArea{});
    return;
  }
  Redraw();
}

void WindowSurface::Redraw() {
  if (window_ == nullptr) return;
  bool resized = false;
  SDL_Surface* surface = Surface(resized);
  if (surface == nullptr) return;
  // Cleared only once there is a surface, so a failed attempt leaves the whole window due.
  wholeWindowDue_ = false;
  const PageRect mode{0, 0, modeWidth_, modeHeight_};
  if (serverPaintsBars_) {
    // The bars may hold what an earlier mode showed there.
    X11ClearAround(window_, surface->w, surface->h, Shown(surface, mode));
    Send(surface, mode, true);
    return;
  }
  // Without a server-painted background the bars are drawn into the surface too. The frame goes
  // over them unsent, and a single update then shows both together.
  SDL_FillRect(surface, nullptr, 0);
  Send(surface, mode, false);
  SDL_UpdateWindowSurface(window_);
}

}  // namespace device
