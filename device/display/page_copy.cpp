/*
 * Keeps its own copy of an 8-bit page and its palette, with one rectangle around everything not
 * yet sent. SetMode sizes and clears the copy, and Take merges each change into it.
 */
#include "device/display/page_copy.h"

#include <algorithm>
#include <cstring>

namespace device {

void PageCopy::SetMode(uint32_t width, uint32_t height) {
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<size_t>(width) * height, 0);
  std::memset(palette_, 0, sizeof palette_);
  paletteChanged_ = true;
  MarkAllChanged();
}

// A page with no area has nothing to send.
void PageCopy::MarkAllChanged() {
  paletteChanged_ = true;
  unsent_ = width_ != 0 && height_ != 0;
  unsentRect_ = PageRect{0, 0, width_, height_};
}

// A page of another size or depth, or an empty or outlying change, is turned down before anything
// is copied.
bool PageCopy::Take(const PageView& page, const PageRect& changed) {
  if (page.width != width_ || page.height != height_ || page.bitsPerPixel != 8 ||
      changed.width == 0 || changed.height == 0 || changed.x >= width_ || changed.y >= height_) {
    return false;
  }
  // Clips to the page: at width 640, x=600 with width 100 becomes 40. The check above keeps the
  // subtraction from wrapping.
  const PageRect rect{changed.x, changed.y, std::min(changed.width, width_ - changed.x),
                      std::min(changed.height, height_ - changed.y)};
  for (uint32_t y = rect.y; y < rect.y + rect.height; ++y) {
    std::memcpy(pixels_.data() + static_cast<size_t>(y) * width_ + rect.x,
                page.memory + static_cast<ptrdiff_t>(y) * page.pitch + rect.x, rect.width);
  }
  if (page.palette != nullptr && std::memcmp(palette_, page.palette, sizeof palette_) != 0) {
    std::memcpy(palette_, page.palette, sizeof palette_);
    paletteChanged_ = true;
  }
  if (!unsent_) {
    unsentRect_ = rect;
    unsent_ = true;
    return true;
  }
  // Right and bottom are worked out before x and y move. Spans 10 to 30 and 5 to 15 join as x=5,
  // width 25.
  const uint32_t right = std::max(unsentRect_.x + unsentRect_.width, rect.x + rect.width);
  const uint32_t bottom = std::max(unsentRect_.y + unsentRect_.height, rect.y + rect.height);
  unsentRect_.x = std::min(unsentRect_.x, rect.x);
  unsentRect_.y = std::min(unsentRect_.y, rect.y);
  unsentRect_.width = right - unsentRect_.x;
  unsentRect_.height = bottom - unsentRect_.y;
  return true;
}

}  // namespace device
