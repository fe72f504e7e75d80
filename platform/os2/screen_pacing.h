#pragma once
// When the video services' changes reach the terminal: at the program's pauses (the key
// test, the key wait, a sleep), that is between one pass of its loop and the next, so that a
// frame never holds half a line. A program that writes for long without a pause still gets
// a frame when one is due, every kWritesWithoutPause video calls.

#include <cstdint>

namespace os2 {

constexpr uint32_t kWritesWithoutPause = 4096;

// After a video service changed the screen.
void ScreenChanged();

// At a pause: presents the screen when a frame is due, or at once with `now` (before a
// sleep, when the program will not be back soon).
void ScreenPause(bool now = false);

}  // namespace os2
