#pragma once
// A host's copy of the 8-bit page it was given, and the rectangle of it that its viewer has
// not been sent yet: for the hosts whose viewer takes frames at its own pace (a terminal, a
// browser), where what changes while the viewer has not taken the last frame gathers into
// one rectangle for the next.

#include <cstdint>
#include <vector>

#include "device/display/display.h"

namespace device {

class PageCopy {
 public:
  // A mode of `width` x `height` pixels, all 0, the palette black; all of it unsent.
  void SetMode(uint32_t width, uint32_t height);
  // Copies what changed (the presenter's rectangle, cut to the page) and adds it to what is
  // unsent; false, taking nothing, for a page that is not the mode's size at 8 bits a pixel
  // or a rectangle outside it.
  bool Take(const PageView& page, const PageRect& changed);
  // All of the page is to be sent again, with its palette.
  void MarkAllChanged();
  // What was unsent went out.
  void MarkSent() { unsent_ = false; }

  bool Unsent() const { return unsent_; }
  const PageRect& UnsentRect() const { return unsentRect_; }
  // Whether the palette is to be sent: it changed, or all of the page is unsent, since the
  // last MarkPaletteSent.
  bool PaletteChanged() const { return paletteChanged_; }
  void MarkPaletteSent() { paletteChanged_ = false; }

  uint32_t Width() const { return width_; }
  uint32_t Height() const { return height_; }
  const uint8_t* Pixels() const { return pixels_.data(); }
  const PaletteColour* Palette() const { return palette_; }

 private:
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  std::vector<uint8_t> pixels_;
  PaletteColour palette_[256] = {};
  bool paletteChanged_ = true;
  bool unsent_ = false;
  PageRect unsentRect_;
};

}  // namespace device
