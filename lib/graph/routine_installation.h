#pragma once
// Filling PixelRoutineTable for a mode set, a close and the state before any mode: what the
// display mode and the window procedure do and a program does not (pixel_routines.cpp).
// Private to lib/graph.

#include <cstdint>

namespace karn {

// Puts NotInitialisedStub into every slot.
void InstallNotInitialisedStubs();

// The members for a mode of `bytesPerPixel` bytes: copy spans and the span reader always;
// page clear, copy pixel writer, pixel reader and span filler for 1 to 4 bytes (for another
// size those four slots keep what they hold).
void InstallPixelRoutines(int32_t bytesPerPixel);

// The state before any mode: stubs in every slot, no depth, no pitch, ModeWasSet false.
void ResetToNoMode();

}  // namespace karn
