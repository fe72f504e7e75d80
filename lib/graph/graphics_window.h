#pragma once
// The steps of a mode set that OpenGraphicsMode takes and a program does not: the pop-up
// window (graphics_window.cpp) and the display surfaces behind it (display_surfaces.cpp).
// Private to lib/graph.

#include <cstdint>

#include "platform/win32/user32.h"

namespace karn {

// The window of the open (or last) mode; null before the first mode set.
extern win32::HWND GraphicsWindow;
extern bool WindowClassRegistered;

// The pop-up window for a mode set, shown; null when the class or the window cannot be made.
win32::HWND CreateGraphicsWindow();

// Exclusive level, display mode, primary surface and back buffer, their addresses, pitch and
// pixel format, the default palette. False at the first step that fails (what was done stays).
bool OpenDisplaySurfaces(win32::HWND window, int32_t width, int32_t height, int32_t bitsPerPixel);

}  // namespace karn
