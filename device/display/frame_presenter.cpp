#include "device/display/frame_presenter.h"

#include <algorithm>
#include <cstring>

namespace device {
namespace {

size_t RowBytes(const PageView& page) {
  return page.width * ((page.bitsPerPixel + 1) / 8);
}

bool SameShape(const PageView& a, const PageView& b) {
  return a.width == b.width && a.height == b.height && a.bitsPerPixel == b.bitsPerPixel &&
         a.redMask == b.redMask && a.greenMask == b.greenMask && a.blueMask == b.blueMask &&
         (a.palette == nullptr) == (b.palette == nullptr);
}

}  // namespace

uint64_t FramePresenter::UntilDue(uint64_t now) const {
  const uint64_t due = std::max(nextPresent_, nextLook_);
  return now >= due ? 0 : due - now;
}

void FramePresenter::Forget() {
  remembered_ = false;
  quietLooks_ = 0;
  nextPresent_ = 0;
  nextLook_ = 0;
}

bool FramePresenter::Changed(const PageView& page, PageRect& where) const {
  where = PageRect{0, 0, page.width, page.height};
  if (!remembered_ || !SameShape(page, shape_)) return true;
  if (page.palette != nullptr && std::memcmp(page.palette, palette_, sizeof palette_) != 0) {
    return true;
  }
  const size_t rowBytes = RowBytes(page);
  const size_t pixelBytes = (page.bitsPerPixel + 1) / 8;
  size_t firstByte = rowBytes;
  size_t endByte = 0;
  uint32_t firstRow = page.height;
  uint32_t endRow = 0;
  for (uint32_t y = 0; y < page.height; ++y) {
    const uint8_t* now = page.memory + static_cast<size_t>(y) * page.pitch;
    const uint8_t* before = pixels_.data() + y * rowBytes;
    if (std::memcmp(now, before, rowBytes) == 0) continue;
    firstRow = std::min(firstRow, y);
    endRow = y + 1;
    size_t left = 0;
    while (left < firstByte && now[left] == before[left]) ++left;
    size_t right = rowBytes;
    while (right > endByte && now[right - 1] == before[right - 1]) --right;
    firstByte = std::min(firstByte, left);
    endByte = std::max(endByte, right);
  }
  if (endRow == 0) return false;
  const uint32_t firstPixel = static_cast<uint32_t>(firstByte / pixelBytes);
  const uint32_t endPixel = static_cast<uint32_t>((endByte + pixelBytes - 1) / pixelBytes);
  where = PageRect{firstPixel, firstRow, endPixel - firstPixel, endRow - firstRow};
  return true;
}

// Only the rows that changed are copied; the rest are the same already.
void FramePresenter::Remember(const PageView& page, const PageRect& changed) {
  const size_t rowBytes = RowBytes(page);
  pixels_.resize(rowBytes * page.height);
  for (uint32_t y = changed.y; y < changed.y + changed.height; ++y) {
    std::memcpy(pixels_.data() + y * rowBytes, page.memory + static_cast<size_t>(y) * page.pitch,
                rowBytes);
  }
  if (page.palette != nullptr) std::memcpy(palette_, page.palette, sizeof palette_);
  shape_ = page;
  shape_.memory = nullptr;
  shape_.palette = nullptr;
  if (page.palette != nullptr) shape_.palette = palette_;
  remembered_ = true;
}

// While frames follow each other they fall on a grid of 1/60 s, so that a caller that comes a
// little late each time still gets 60 frames a second; the first frame after a pause goes out
// when it is asked for and starts a new grid. A page found unchanged is looked at again a
// frame later, or sooner when prompted.
bool FramePresenter::Tick(Display& display, const PageView& page, uint64_t now) {
  if (page.memory == nullptr || now < nextPresent_ || now < nextLook_) return false;
  PageRect changed;
  if (!Changed(page, changed)) {
    // A frame, two, four, then the quiet interval.
    const uint64_t wait = kFrameIntervalNanoseconds << std::min<uint32_t>(quietLooks_, 3);
    nextLook_ = now + std::min(wait, kQuietLookIntervalNanoseconds);
    ++quietLooks_;
    return false;
  }
  display.Present(page, changed);
  Remember(page, changed);
  ++frames_;
  const bool onGrid = nextPresent_ + kFrameIntervalNanoseconds > now;
  nextPresent_ =
      onGrid ? nextPresent_ + kFrameIntervalNanoseconds : now + kFrameIntervalNanoseconds;
  nextLook_ = nextPresent_;
  quietLooks_ = 0;
  return true;
}

}  // namespace device
