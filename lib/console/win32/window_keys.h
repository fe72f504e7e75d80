#pragma once
// The window path of the Windows back end's key input: while GraphicsActive, key codes come
// from WindowKeyBuffer, which the graphics window procedure fills while IsKeyWaiting and
// WaitKey pump the thread's window messages (ThreadMessageQueue, window_messages.h). Main
// thread only. Private to the console module and the graphics library.

#include <cstdint>

namespace karn {

// A graphics mode is open and its window exists; set and cleared by the display mode
// operations of the graphics library.
extern bool GraphicsActive;

// Key codes from the graphics window procedure, first in, first out; at most 63.
constexpr int32_t kWindowKeyBufferSize = 64;
extern uint8_t WindowKeyBuffer[kWindowKeyBufferSize];
extern int32_t WindowKeyCount;

}  // namespace karn
