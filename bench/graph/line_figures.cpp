// Lines: 1024 random segments across the page, and 1024 short strokes (at most 8 pixels, as
// a moving pointer draws them) inside the drawing area; each beside the same tracer written
// plainly.

#include <random>
#include <vector>

#include "bench/graph/bench_page.h"
#include "bench/graph/figures.h"
#include "bench/graph/reference_tracer.h"
#include "lib/graph/graph_state.h"
#include "lib/graph/lines.h"
#include "lib/graph/pixel_routines.h"

namespace bench {

namespace {

// The row is widened before the multiplication so that the offset is computed at pointer width.
void StorePixel(int32_t x, int32_t y, uint32_t colour) {
  karn::ActivePageAddress[static_cast<intptr_t>(y) * karn::Pitch + x] =
      static_cast<uint8_t>(colour);
}

}  // namespace

// Being volatile, the pointer must be loaded from memory at each use, so the compiler cannot
// assume it still holds StorePixel and inline the call.
void (*volatile StorePixelSlot)(int32_t, int32_t, uint32_t) = StorePixel;

// Loads the slot once a line and then calls through it for each point that is on. The pattern is a
// local copy, so each segment starts from the first bit of LinePattern again.
void TraceThroughSlot(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const auto store = StorePixelSlot;
  const uint32_t colour = karn::DrawColour;
  uint32_t pattern = karn::LinePattern;
  Trace(x1, y1, x2, y2, [store, colour, &pattern](int32_t x, int32_t y) {
    const bool on = (pattern & 1u) != 0;
    // Rotates right by one at each point, drawn or not, so the pattern keeps step with the
    // position on the line: 1 becomes 0x80000000 and comes round again after 32 points.
    pattern = (pattern >> 1) | (pattern << 31);
    if (on) store(x, y, colour);
  });
}

namespace {

using namespace karn;

struct Segment {
  int32_t x1, y1, x2, y2;
};

const std::vector<Segment>& LongSegments() {
  static const std::vector<Segment> segments = [] {
    std::mt19937 random(1);
    std::vector<Segment> s;
    for (int i = 0; i < 1024; ++i) {
      // Braces evaluate their items from left to right, so the seeded numbers go to x1, y1, x2 and
      // y2 in that order with any compiler.
      s.push_back(Segment{
          static_cast<int32_t>(random() % kWidth), static_cast<int32_t>(random() % kHeight),
          static_cast<int32_t>(random() % kWidth), static_cast<int32_t>(random() % kHeight)});
    }
    return s;
  }();
  return segments;
}

const std::vector<Segment>& ShortSegments() {
  static const std::vector<Segment> segments = [] {
    std::mt19937 random(2);
    std::vector<Segment> s;
    for (int i = 0; i < 1024; ++i) {
      // Starts lie in columns 8 to 631 and rows 8 to 450, and the other end is at most 7 away on
      // each axis. Both ends therefore stay within columns 1 to 638 and rows 1 to 457, above the
      // colour band, and a stroke has at most 8 points.
      const int32_t x = 8 + static_cast<int32_t>(random() % (kWidth - 16));
      const int32_t y = 8 + static_cast<int32_t>(random() % (kDrawingRows - 16));
      s.push_back(Segment{x, y, x + static_cast<int32_t>(random() % 15) - 7,
                          y + static_cast<int32_t>(random() % 15) - 7});
    }
    return s;
  }();
  return segments;
}

void DrawAll(const std::vector<Segment>& segments) {
  for (const Segment& s : segments) DrawLine(s.x1, s.y1, s.x2, s.y2);
}

// The window's edges count as inside.
bool InsideClipWindow(int32_t x, int32_t y) {
  return x >= ClipWindow.left && x <= ClipWindow.right && y >= ClipWindow.top &&
         y <= ClipWindow.bottom;
}

void PrepareLines() {
  OpenPage();
}

std::vector<Figure> Lines(const RoundSettings& settings) {
  OpenPage();
  auto program = [] { DrawAll(LongSegments()); };
  auto throughSlot = [] {
    for (const Segment& s : LongSegments()) TraceThroughSlot(s.x1, s.y1, s.x2, s.y2);
  };
  auto directStores = [] {
    uint8_t* page = ActivePageAddress;
    for (const Segment& s : LongSegments()) {
      // The constants stand for the state OpenPage sets: colour 15 and rows of kWidth bytes. The
      // line pattern is not consulted, so the pixels agree only while the pattern plots each
      // point.
      Trace(s.x1, s.y1, s.x2, s.y2, [page](int32_t x, int32_t y) { page[y * kWidth + x] = 15; });
    }
  };
  SameWork("long lines", PrepareLines, program, throughSlot);
  SameWork("long lines", PrepareLines, program, directStores);
  return {Figure{"1024 lines across the page", "same tracer, pattern, call per point",
                 ComparePaired(program, throughSlot, settings), 0},
          Figure{"1024 lines across the page", "same tracer, plain stores",
                 ComparePaired(program, directStores, settings), 0}};
}

Figure ShortStrokes(const RoundSettings& settings) {
  OpenPage();
  auto program = [] { DrawAll(ShortSegments()); };
  auto reference = [] {
    for (const Segment& s : ShortSegments()) {
      // Drops a stroke whole when either end is outside, without cutting it. That suits
      // ShortSegments, whose ends all lie on the page.
      if (!InsideClipWindow(s.x1, s.y1) || !InsideClipWindow(s.x2, s.y2)) continue;
      TraceThroughSlot(s.x1, s.y1, s.x2, s.y2);
    }
  };
  SameWork("short strokes", PrepareLines, program, reference);
  return Figure{"1024 short strokes", "integer clip, same tracer through the slot",
                ComparePaired(program, reference, settings), 1.0};
}

}  // namespace

std::vector<Figure> LineFigures(const RoundSettings& settings) {
  std::vector<Figure> figures = Lines(settings);
  figures.push_back(ShortStrokes(settings));
  return figures;
}

}  // namespace bench
