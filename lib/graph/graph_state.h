#pragma once
// The graphics library's shared state: the result code, the fields of the open display mode
// and its two pages, the viewport and clip window, and the colours drawing uses.

#include <cstdint>

namespace karn {

// Values of ResultCode.
namespace result {
constexpr int32_t kSuccess = 0;
constexpr int32_t kNotInitialised = 1;
constexpr int32_t kBadArgument = 5;
constexpr int32_t kNoDisplayObject = 10;
constexpr int32_t kDisplaySetUpFailed = 11;
}  // namespace result

// The outcome of the last operation that sets it, one of the values above; QueryResult
// answers it.
extern int32_t ResultCode;

// Mode fields, 0 until a mode is set.
extern int32_t ScreenWidth;
extern int32_t ScreenHeight;
extern uint16_t BitsPerPixel;
extern int32_t BytesPerPixel;  // (BitsPerPixel + 1) div 8
extern int32_t Pitch;          // bytes per scan line
extern int32_t PageBytes;      // ScreenHeight x Pitch
extern uint32_t MaxColour;
extern uint8_t* FrontPageAddress;   // page 0, the one on the screen
extern uint8_t* BackPageAddress;    // page 1
extern uint8_t* ActivePageAddress;  // the page drawing goes to
extern int32_t ActivePage;
extern bool ModeWasSet;

struct ViewportPoint {
  int32_t x;
  int32_t y;
};

// Absolute, inclusive bounds.
struct ClipRectangle {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

// Drawing state.
extern uint32_t BackgroundColour;  // what pageClear writes
extern ViewportPoint ViewportOrigin;
extern ClipRectangle ClipWindow;
extern uint32_t DrawColour;  // colour of traced line points
extern uint32_t FillColour;  // colour the seed fill stores

// The outcome of the graphics call that last set one, without changing it: 0 success, 1 not
// initialised (no mode, or drawing while the program is switched away), 5 a bad argument,
// 10 no DirectDraw object, 11 the display could not be set up. Each call says which it
// sets; a call that names none leaves the result as it was.
int32_t QueryResult();

// Page 0 or 1 becomes the page drawing goes to; another number is recorded but moves nothing.
// Result 0.
void SelectActivePage(int32_t page);
// The number SelectActivePage recorded last.
int32_t QueryActivePage();

// Viewport (x1, y1)-(x2, y2): its top-left corner becomes the origin of viewport coordinates;
// with clip on, drawing is bounded by the rectangle cut to the screen, otherwise by the screen.
// Result 0; x2 <= x1 or y2 <= y1: 5 and nothing changes.
void SelectViewport(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t clip);

// The colour the pages are cleared to, the colour of lines, the pointer and text, and the
// colour the seed fill stores: colour values of the current mode (StandardColours).
void SelectBackgroundColour(uint32_t colour);
void SelectDrawColour(uint32_t colour);
void SelectFillColour(uint32_t colour);

}  // namespace karn
