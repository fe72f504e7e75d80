#pragma once
// Mouse services for both back ends, chosen at every call by GraphicsActive: in a graphics
// mode the system pointer gives the position and the window procedure keeps the buttons; in
// a console the console reader keeps both (character cells times 8). The library's own
// pointer arrow is drawn by the program with DrawPointer. The mouse services leave the
// result (QueryResult) as it was, but DrawPointer, which gives DrawBlock's.

#include <array>
#include <cstdint>

namespace karn {

// Buttons the platform reported at StartMouse; 0 means no mouse (and before StartMouse).
extern uint32_t MouseButtonCount;

// 16 rows of 16 one-byte pixels, top row first: 15 inside the arrow, 0 outside. The tip is
// the top-left pixel.
extern const std::array<uint8_t, 256> PointerImage;

// Start-up of the mouse module: no mouse until StartMouse.
void ResetMouseState();

// Counts the buttons; in a console with a mouse, turns console mouse input on.
void StartMouse();
// Turns console mouse input off again.
void StopMouse();

// The position and buttons; 0 and false without a mouse.
int32_t ReadMouseX();
int32_t ReadMouseY();
bool IsLeftButtonDown();
bool IsRightButtonDown();

// Graphics back end only (nothing happens in a console): moves, confines (bounds passed to
// the platform unchanged) and hides the system pointer.
void MoveMouseTo(int32_t x, int32_t y);
void ConfineMouse(int32_t left, int32_t top, int32_t right, int32_t bottom);
void HideMousePointer();

// PointerImage with its tip at viewport position (x, y), through DrawBlock with the current
// write operation, clipped. Drawn in the 8-bit mode only; in a deeper mode nothing happens.
void DrawPointer(uint16_t x, uint16_t y);

}  // namespace karn
