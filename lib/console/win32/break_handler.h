#pragma once
// The console control handler, run on the system's control-handler thread
// (break_handler.cpp). Private to lib/console/win32.

#include "platform/win32/types.h"

namespace karn {

// The console control handler (control type not looked at).
win32::BOOL OnConsoleBreak(win32::DWORD controlType);

}  // namespace karn
