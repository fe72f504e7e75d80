#pragma once
// user32 services of the base layer. The message box is shown on the host's error stream
// as "caption: text", so that a user in a terminal, or a test, sees it.

#include "platform/win32/types.h"

namespace win32 {

// Shows the message and answers IDOK at once. Allocates nothing, so that a fault handler
// can use it.
int MessageBoxExA(HWND owner, LPCSTR text, LPCSTR caption, UINT type, WORD language);

// The arguments of the last MessageBoxExA call (texts cut to their arrays), and the number
// of calls, for tests.
struct MessageBoxRecord {
  HWND owner = nullptr;
  char text[256] = {};
  char caption[64] = {};
  UINT type = 0;
  WORD language = 0;
  int calls = 0;
};
extern MessageBoxRecord LastMessageBox;

}  // namespace win32
