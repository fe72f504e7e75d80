#pragma once
// user32 services of the base layer. The message box is shown on the host's error stream
// as "caption: text", so that a user in a terminal, or a test, sees it.

#include "platform/win32/types.h"

namespace win32 {

int MessageBoxExA(HWND owner, LPCSTR text, LPCSTR caption, UINT type, WORD language);

}  // namespace win32
