#pragma once
// The DirectDraw objects the graphics library owns: the display object with its IDirectDraw2
// interface, the primary surface with its back buffer, and the palette. Each reference is
// either absent (null) or owned by the library.

#include "platform/win32/ddraw.h"

namespace karn {

extern win32::IDirectDraw* DirectDrawObject;
extern win32::IDirectDraw2* DirectDraw2Object;
extern bool DisplayObjectReady;  // DirectDrawObject exists
extern bool HasDirectDraw2;      // DirectDraw2Object was obtained
extern win32::IDirectDrawSurface* PrimarySurface;
extern win32::IDirectDrawSurface* BackBufferSurface;
extern win32::IDirectDrawPalette* PaletteObject;

// Creates the display object and asks it for IDirectDraw2; false when there is no display
// object (nothing else changes then). The caller stores the answer in DisplayObjectReady.
bool CreateDisplayObject();

// Releases the palette, the primary surface (the back buffer goes with it), the IDirectDraw2
// reference and the display object, each only when present, and clears every reference.
void ReleaseDisplayObjects();

}  // namespace karn
