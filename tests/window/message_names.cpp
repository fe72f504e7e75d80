/*
 * Turns a message number into text for test reports: a linear search through a fixed table of
 * names, then a hexadecimal fallback, so that a number outside the table still gives a distinct
 * string.
 */
#include "tests/window/message_names.h"

#include <cstdio>

namespace karn::testing {

std::string MessageName(win32::UINT message) {
  using namespace win32;
  struct Named {
    UINT message;
    const char* name;
  };
  static const Named kNames[] = {
      {WM_CREATE, "WM_CREATE"},
      {WM_DESTROY, "WM_DESTROY"},
      {WM_SIZE, "WM_SIZE"},
      {WM_ACTIVATE, "WM_ACTIVATE"},
      {WM_SETFOCUS, "WM_SETFOCUS"},
      {WM_KILLFOCUS, "WM_KILLFOCUS"},
      {WM_CLOSE, "WM_CLOSE"},
      {WM_QUIT, "WM_QUIT"},
      {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
      {WM_DISPLAYCHANGE, "WM_DISPLAYCHANGE"},
      {WM_NCCREATE, "WM_NCCREATE"},
      {WM_NCDESTROY, "WM_NCDESTROY"},
      {WM_NCACTIVATE, "WM_NCACTIVATE"},
      {WM_KEYDOWN, "WM_KEYDOWN"},
      {WM_KEYUP, "WM_KEYUP"},
      {WM_CHAR, "WM_CHAR"},
      {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"},
      {WM_SYSKEYUP, "WM_SYSKEYUP"},
      {WM_SYSCHAR, "WM_SYSCHAR"},
      {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
      {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
      {WM_LBUTTONUP, "WM_LBUTTONUP"},
      {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"},
      {WM_RBUTTONUP, "WM_RBUTTONUP"},
      {WM_MBUTTONDOWN, "WM_MBUTTONDOWN"},
      {WM_MBUTTONUP, "WM_MBUTTONUP"},
  };
  for (const Named& named : kNames) {
    if (named.message == message) return named.name;
  }
  // Two characters of prefix, at most eight digits for a 32-bit UINT and the terminator make
  // eleven, so nothing is cut. Short numbers are padded to four digits: 0x113 gives "0x0113".
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%04X", message);
  return hex;
}

}  // namespace karn::testing
