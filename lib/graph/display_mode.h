#pragma once
// The full-screen display mode: the library's start-up, opening a mode (a top-most pop-up
// window of class "KARN_GRAPH" covering the screen, the display taken exclusively, the mode
// set, a primary surface with one back buffer whose memory addresses are taken once), the
// drawing defaults, clearing the pages, and closing the mode again.

#include <cstdint>

namespace karn {

// Start-up of the graphics library: no mode, the DirectDraw object created, the default
// font and alignment selected. Result 0.
void StartGraphicsLibrary();

// Opens width x height at bitsPerPixel (an open mode is closed first). ResultCode: 0 open,
// 10 no DirectDraw object (nothing changed), 11 the window or the display set-up failed
// (a window already made stays).
void OpenGraphicsMode(int32_t width, int32_t height, int32_t bitsPerPixel);

// Destroys the window (its WM_DESTROY makes a fresh DirectDraw object), frees the saved page
// images and leaves drawing with the stubs and no pages: drawing calls then give result 1.
void CloseGraphicsMode();

// Both pages filled with colour value 0; page 0 active. Result 0.
void ClearPages();

// Pattern 0 to 12: FillColour = colour (filling is always solid). Above 12: result 5 and
// nothing changes.
void SelectFillPattern(uint32_t pattern, uint32_t colour);

// What every mode set applies: standard colours, the palette (8 bits), full-screen viewport,
// solid thin lines, white drawing, black fill and background, no keying, font and alignment.
// Result 0.
void ApplyDrawingDefaults();

}  // namespace karn
