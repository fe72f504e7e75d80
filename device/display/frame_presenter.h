#pragma once
// When a page goes to the screen: at most 60 frames a second, and only when the page's
// pixels or the palette differ from the last frame presented. A change after a quiet spell
// goes out at once. The page is compared once a frame, and again at once when something
// that may change it happened (input reached the program, a palette changed); while it stays
// unchanged and nothing happens, the looks come ever less often, down to one in
// kQuietLookIntervalNanoseconds, so that an idle program wakes a few times a second.

#include <cstdint>
#include <vector>

#include "device/display/display.h"

namespace device {

constexpr uint64_t kFrameIntervalNanoseconds = 1'000'000'000ull / 60;
constexpr uint64_t kQuietLookIntervalNanoseconds = 100'000'000ull;

class FramePresenter {
 public:
  // Presents the page on the display when a frame is due at `now` and something changed;
  // answers whether it presented.
  bool Tick(Display& display, const PageView& page, uint64_t nowNanoseconds);
  // Nanoseconds from `now` until Tick next looks at the page (0: now).
  uint64_t UntilDue(uint64_t nowNanoseconds) const;
  // Something that may change the page happened: the next Tick allowed to present looks at
  // the page, however recently it looked.
  void Prompt() {
    nextLook_ = 0;
    quietLooks_ = 0;
  }
  // The next Tick presents whatever the page holds, at once (a new mode, a new window).
  void Forget();

  uint64_t FramesPresented() const { return frames_; }

 private:
  // Whether the page differs from the last frame, and where (the whole page when its shape
  // or palette changed).
  bool Changed(const PageView& page, PageRect& where) const;
  void Remember(const PageView& page, const PageRect& changed);

  bool remembered_ = false;
  uint64_t nextPresent_ = 0;  // when the next frame may go out
  uint64_t nextLook_ = 0;     // when the page is next compared, unprompted
  uint32_t quietLooks_ = 0;   // unprompted looks in a row that found the page unchanged
  uint64_t frames_ = 0;
  PageView shape_;  // the last page's geometry (memory not kept)
  std::vector<uint8_t> pixels_;
  PaletteColour palette_[256] = {};
};

}  // namespace device
