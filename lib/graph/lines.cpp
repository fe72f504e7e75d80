#include "lib/graph/lines.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

#include "lib/graph/graph_state.h"
#include "lib/graph/line_tracing.h"
#include "lib/graph/pixel_routines.h"

namespace karn {

uint32_t LinePattern = 0xFFFFFFFF;
uint16_t LineThickness = 0;

namespace {

constexpr uint32_t kStylePatterns[4] = {0xFFFFFFFF, 0x33333333, 0x1E3F1E3F, 0x1F1F1F1F};

enum Outcode : uint32_t { kBelow = 1, kAbove = 2, kRight = 4, kLeft = 8 };

uint32_t OutcodeOf(double x, double y, const LineBounds& b) {
  uint32_t code = 0;
  if (y >= static_cast<double>(b.bottom) + 1) code |= kBelow;
  if (y < static_cast<double>(b.top)) code |= kAbove;
  if (x >= static_cast<double>(b.right) + 1) code |= kRight;
  if (x < static_cast<double>(b.left)) code |= kLeft;
  return code;
}

bool Inside(int32_t x, int32_t y, const LineBounds& b) {
  return x >= b.left && x <= b.right && y >= b.top && y <= b.bottom;
}

// Truncation toward zero. A point inside by its outcode may still truncate to one past the
// right or bottom bound when that bound is negative (-4.5 becomes -4); it is kept on the bound.
int32_t TruncateInto(double value, int64_t low, int64_t high) {
  double truncated = std::trunc(value);
  if (truncated > static_cast<double>(high)) truncated = static_cast<double>(high);
  if (truncated < static_cast<double>(low)) truncated = static_cast<double>(low);
  if (truncated > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (truncated < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(truncated);
}

LineBounds ViewportBounds() {
  return LineBounds{
      int64_t{ClipWindow.left} - ViewportOrigin.x, int64_t{ClipWindow.top} - ViewportOrigin.y,
      int64_t{ClipWindow.right} - ViewportOrigin.x, int64_t{ClipWindow.bottom} - ViewportOrigin.y};
}

void ClipAndTrace(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2, const LineBounds& b) {
  if (ClipLine(x1, y1, x2, y2, b)) TraceLine(x1, y1, x2, y2);
}

int32_t Shifted(int32_t value, int32_t by) {
  return static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(by));
}

}  // namespace

void SelectLineStyle(uint16_t style, uint16_t userPattern, uint16_t thickness) {
  if (style > 4) {
    ResultCode = result::kBadArgument;
    return;
  }
  LinePattern = style < 4 ? kStylePatterns[style] : userPattern * 0x00010001u;
  if (thickness != 1 && thickness != 3) {
    ResultCode = result::kBadArgument;
    return;
  }
  LineThickness = thickness;
  ResultCode = result::kSuccess;
}

bool ClipLine(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2, const LineBounds& b) {
  // Most strokes lie wholly inside: integer compares give the same answer as the outcodes.
  if (Inside(x1, y1, b) && Inside(x2, y2, b)) return true;
  uint32_t c1 = OutcodeOf(x1, y1, b);
  uint32_t c2 = OutcodeOf(x2, y2, b);
  if ((c1 & c2) != 0) return false;
  if ((c1 | c2) == 0) return true;
  // An empty window has no inside for the end points to reach.
  if (b.left > b.right || b.top > b.bottom) return false;
  const double ddx = static_cast<double>(x2) - x1;
  const double ddy = static_cast<double>(y2) - y1;
  // Truncation shifts a moved end point by up to a pixel, and the line through it keeps the
  // first slope: near a corner of the window it can then pass the corner on the outside, and
  // the point goes round it, left, above, left, ..., for ever. Clips that settle do so within
  // five moves; one that has not settled after kMaxMoves is taken as missing the window.
  constexpr int kMaxMoves = 16;
  for (int moves = 0; moves < kMaxMoves; ++moves) {
    const uint32_t c = c2 != 0 ? c2 : c1;
    double X;
    double Y;
    if (c & kBelow) {
      X = x1 + ddx * (static_cast<double>(b.bottom) - y1) / ddy;
      Y = static_cast<double>(b.bottom);
    } else if (c & kAbove) {
      X = x1 + ddx * (static_cast<double>(b.top) - y1) / ddy;
      Y = static_cast<double>(b.top);
    } else if (c & kRight) {
      Y = y1 + ddy * (static_cast<double>(b.right) - x1) / ddx;
      X = static_cast<double>(b.right);
    } else {
      Y = y1 + ddy * (static_cast<double>(b.left) - x1) / ddx;
      X = static_cast<double>(b.left);
    }
    const uint32_t code = OutcodeOf(X, Y, b);
    // A point that is outside stays wherever truncation puts it; one that is inside is
    // kept within the bounds.
    const int64_t lowX = code == 0 ? b.left : std::numeric_limits<int64_t>::min();
    const int64_t highX = code == 0 ? b.right : std::numeric_limits<int64_t>::max();
    const int64_t lowY = code == 0 ? b.top : std::numeric_limits<int64_t>::min();
    const int64_t highY = code == 0 ? b.bottom : std::numeric_limits<int64_t>::max();
    if (c == c1) {
      x1 = TruncateInto(X, lowX, highX);
      y1 = TruncateInto(Y, lowY, highY);
      c1 = code;
    } else {
      x2 = TruncateInto(X, lowX, highX);
      y2 = TruncateInto(Y, lowY, highY);
      c2 = code;
    }
    if ((c1 & c2) != 0) return false;
    if ((c1 | c2) == 0) return true;
  }
  return false;
}

namespace {

// The tracer's steps from (x, y), along x when the line is wider than tall, every point
// through `plot`.
template <typename Plot>
[[gnu::always_inline]] inline void Steps(int32_t x, int32_t y, int32_t sx, int32_t adx, int32_t ady,
                                         Plot plot) {
  int32_t err = 0;
  plot(x, y);
  if (ady < adx) {
    for (int32_t n = adx; n > 0; --n) {
      x += sx;
      err += ady;
      if (err >= adx) {
        err -= adx;
        ++y;
      }
      plot(x, y);
    }
  } else {
    for (int32_t n = ady; n > 0; --n) {
      ++y;
      err += adx;
      if (err >= ady) {
        err -= ady;
        x += sx;
      }
      plot(x, y);
    }
  }
}

// The tracer itself on absolute end points, inlined into the stroke that needs no clipping.
// The trace runs from the end with the smaller y, so y only ever steps down. A solid pattern
// plots every point: its rotation, which ends with the line, is left out.
[[gnu::always_inline]] inline void TraceAbsolute(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int32_t sx = x2 >= x1 ? 1 : -1;
  const int32_t adx = x2 >= x1 ? x2 - x1 : x1 - x2;
  const int32_t ady = y2 - y1;
  const auto pixelWrite = PixelRoutineTable.pixelWrite;
  const uint32_t colour = DrawColour;
  uint32_t pattern = LinePattern;
  if (pattern == 0xFFFFFFFFu) {
    Steps(x1, y1, sx, adx, ady, [&](int32_t px, int32_t py) { pixelWrite(px, py, colour); });
    return;
  }
  Steps(x1, y1, sx, adx, ady, [&](int32_t px, int32_t py) {
    const bool on = (pattern & 1u) != 0;
    pattern = (pattern >> 1) | (pattern << 31);
    if (on) pixelWrite(px, py, colour);
  });
}

bool InsideClipWindow(int64_t x, int64_t y) {
  return x >= ClipWindow.left && x <= ClipWindow.right && y >= ClipWindow.top &&
         y <= ClipWindow.bottom;
}

}  // namespace

// Clipped end points lie inside the window: their absolute coordinates fit.
void TraceLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  TraceAbsolute(static_cast<int32_t>(int64_t{x1} + ViewportOrigin.x),
                static_cast<int32_t>(int64_t{y1} + ViewportOrigin.y),
                static_cast<int32_t>(int64_t{x2} + ViewportOrigin.x),
                static_cast<int32_t>(int64_t{y2} + ViewportOrigin.y));
}

namespace {

// The line clipped, and for a thickness of 3 its two neighbours, each from the end points as
// the clip before it left them.
[[gnu::noinline]] void ClipAndDraw(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const LineBounds bounds = ViewportBounds();
  ClipAndTrace(x1, y1, x2, y2, bounds);
  if (LineThickness != 3) return;
  const int64_t adx = std::llabs(int64_t{x2} - x1);
  const int64_t ady = std::llabs(int64_t{y2} - y1);
  if (ady < adx) {
    y1 = Shifted(y1, 1);
    y2 = Shifted(y2, 1);
    ClipAndTrace(x1, y1, x2, y2, bounds);
    y1 = Shifted(y1, -2);
    y2 = Shifted(y2, -2);
  } else {
    x1 = Shifted(x1, 1);
    x2 = Shifted(x2, 1);
    ClipAndTrace(x1, y1, x2, y2, bounds);
    x1 = Shifted(x1, -2);
    x2 = Shifted(x2, -2);
  }
  ClipAndTrace(x1, y1, x2, y2, bounds);
}

}  // namespace

void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (LineThickness != 3) {
    // A stroke wholly inside the window: nothing to clip.
    const int64_t ax1 = int64_t{x1} + ViewportOrigin.x;
    const int64_t ay1 = int64_t{y1} + ViewportOrigin.y;
    const int64_t ax2 = int64_t{x2} + ViewportOrigin.x;
    const int64_t ay2 = int64_t{y2} + ViewportOrigin.y;
    if (InsideClipWindow(ax1, ay1) && InsideClipWindow(ax2, ay2)) {
      TraceAbsolute(static_cast<int32_t>(ax1), static_cast<int32_t>(ay1), static_cast<int32_t>(ax2),
                    static_cast<int32_t>(ay2));
      return;
    }
  }
  ClipAndDraw(x1, y1, x2, y2);
}

}  // namespace karn
