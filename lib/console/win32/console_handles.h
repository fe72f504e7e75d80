#pragma once
// The system handles the Windows back end works on. Private to lib/console/win32.

#include "lib/runtime/text_channel.h"
#include "platform/win32/types.h"

namespace karn {

// The standard output channel's handle: every console output service.
inline win32::HANDLE ConsoleOutputHandle() {
  return reinterpret_cast<win32::HANDLE>(StandardOutput.handle);
}

// The standard input channel's handle: the input mode services.
inline win32::HANDLE ConsoleInputHandle() {
  return reinterpret_cast<win32::HANDLE>(StandardInput.handle);
}

}  // namespace karn
