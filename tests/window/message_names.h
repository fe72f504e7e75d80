#pragma once
// The names of the window messages the window tests and the window test program print.

#include <string>

#include "platform/win32/user32.h"

namespace karn::testing {

// "WM_KEYDOWN" for a message of the table, else the number as "0x0123".
std::string MessageName(win32::UINT message);

}  // namespace karn::testing
