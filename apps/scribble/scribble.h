#pragma once
// scribble: a mouse drawing program in the 640 x 480 x 256-colour mode. A band of all colours
// along the bottom; the left button draws freehand lines above it and picks the drawing colour
// from it, the right button fills areas; the program draws its own pointer with exclusive or.
// The first key ends it.

#include <cstdint>

namespace karn {

struct ScreenPoint {
  uint16_t x;
  uint16_t y;
};

// Where the pointer is drawn now.
extern ScreenPoint PointerPosition;
// The end of the last freehand segment; valid while StrokeActive.
extern ScreenPoint LastPoint;
extern bool StrokeActive;
// The colour of freehand lines and fills.
extern uint32_t DrawingColour;

// Rows QueryMaxY - 20 to QueryMaxY hold the colour band.
constexpr int32_t kBandHeight = 20;

// Each column of the band in its colour: 0 up to QueryMaxColour in steps of
// QueryMaxColour / QueryMaxX, summed in the 6-byte real format.
void DrawColourBand();

// Reads the mouse, draws, picks and fills until a key is waiting.
void PaintLoop();

// The main body: mode, band, mouse, the paint loop, the key, the mode closed. When the mode
// cannot be opened: the message on the standard output and a halt with exit code 0.
void RunScribble();

}  // namespace karn
