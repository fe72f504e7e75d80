#include "lib/graph/text_drawing.h"

#include "lib/graph/graph_state.h"
#include "lib/graph/pixel_routines.h"
#include "lib/graph/text_settings.h"

namespace karn {
namespace {

constexpr int64_t kBitsPerByte = 8;

// The text is laid out in its own frame, u along the text and v down the glyphs, with the
// alignment point at (0, 0); X and Y give the absolute point of a point of that frame.
struct TextFrame {
  int64_t x;  // the alignment point, absolute
  int64_t y;
  bool upward;

  int64_t X(int64_t u, int64_t v) const { return upward ? x + v : x + u; }
  int64_t Y(int64_t u, int64_t v) const { return upward ? y - u : y + v; }
};

// Where the box starts, along one side of `size` pixels, relative to the alignment point:
// `atStart` puts the point on the first pixel, `atEnd` on the last, otherwise in the middle.
int64_t BoxStart(int64_t size, bool atStart, bool atEnd) {
  if (atStart) return 0;
  if (atEnd) return 1 - size;
  return -(size / 2);
}

bool Inside(int64_t x, int64_t y) {
  return x >= ClipWindow.left && x <= ClipWindow.right && y >= ClipWindow.top &&
         y <= ClipWindow.bottom;
}

// Whether any pixel of the frame's rectangle u0..u1, v0..v1 lies in the clip window.
bool Touches(const TextFrame& frame, int64_t u0, int64_t v0, int64_t u1, int64_t v1) {
  const int64_t xa = frame.X(u0, v0), xb = frame.X(u1, v1);
  const int64_t ya = frame.Y(u0, v0), yb = frame.Y(u1, v1);
  return (xa < xb ? xa : xb) <= ClipWindow.right && (xa > xb ? xa : xb) >= ClipWindow.left &&
         (ya < yb ? ya : yb) <= ClipWindow.bottom && (ya > yb ? ya : yb) >= ClipWindow.top;
}

}  // namespace

void DrawText(int32_t x, int32_t y, std::string_view text) {
  using PixelWrite = void (*)(int32_t, int32_t, uint32_t);
  if (FontData == nullptr ||
      PixelRoutineTable.pixelWrite == static_cast<PixelWrite>(NotInitialisedStub)) {
    ResultCode = result::kNotInitialised;
    return;
  }
  const int64_t glyphWidth = kBitsPerByte * FontWidthBytes;
  const int64_t width = glyphWidth * static_cast<int64_t>(text.size());
  const TextFrame frame{int64_t{x} + ViewportOrigin.x, int64_t{y} + ViewportOrigin.y,
                        TextDirection == 1};
  const int64_t u0 = BoxStart(width, TextAlignment.horizontal == 0, TextAlignment.horizontal == 2);
  const int64_t v0 = BoxStart(FontHeight, TextAlignment.vertical == 2, TextAlignment.vertical == 0);

  for (size_t i = 0; i < text.size(); ++i) {
    const int64_t left = u0 + static_cast<int64_t>(i) * glyphWidth;
    if (!Touches(frame, left, v0, left + glyphWidth - 1, v0 + FontHeight - 1)) continue;
    const uint8_t* glyph = FontData + static_cast<uint8_t>(text[i]) * GlyphBytes;
    for (int32_t row = 0; row < FontHeight; ++row) {
      const uint8_t* bits = glyph + row * FontWidthBytes;
      for (int64_t column = 0; column < glyphWidth; ++column) {
        if (!(bits[column / kBitsPerByte] & (0x80 >> (column % kBitsPerByte)))) continue;
        const int64_t px = frame.X(left + column, v0 + row);
        const int64_t py = frame.Y(left + column, v0 + row);
        if (Inside(px, py)) {
          PixelRoutineTable.pixelWrite(static_cast<int32_t>(px), static_cast<int32_t>(py),
                                       DrawColour);
        }
      }
    }
  }
}

}  // namespace karn
