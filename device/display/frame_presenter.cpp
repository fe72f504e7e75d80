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
  nextPresent_ = 0;
  nextLook_ = 0;
}

bool FramePresenter::Changed(const PageView& page) const {
  if (!remembered_ || !SameShape(page, shape_)) return true;
  if (page.palette != nullptr && std::memcmp(page.palette, palette_, sizeof palette_) != 0) {
    return true;
  }
  const size_t rowBytes = RowBytes(page);
  for (uint32_t y = 0; y < page.height; ++y) {
    if (std::memcmp(page.memory + static_cast<size_t>(y) * page.pitch,
                    pixels_.data() + y * rowBytes, rowBytes) != 0) {
      return true;
    }
  }
  return false;
}

void FramePresenter::Remember(const PageView& page) {
  const size_t rowBytes = RowBytes(page);
  pixels_.resize(rowBytes * page.height);
  for (uint32_t y = 0; y < page.height; ++y) {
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
  if (!Changed(page)) {
    nextLook_ = now + kFrameIntervalNanoseconds;
    return false;
  }
  display.Present(page);
  Remember(page);
  ++frames_;
  const bool onGrid = nextPresent_ + kFrameIntervalNanoseconds > now;
  nextPresent_ =
      onGrid ? nextPresent_ + kFrameIntervalNanoseconds : now + kFrameIntervalNanoseconds;
  nextLook_ = nextPresent_;
  return true;
}

}  // namespace device
