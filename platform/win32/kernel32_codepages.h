#pragma once
// kernel32 code-page conversion: the PC character set (code page 437) to UTF-16.

#include "platform/win32/types.h"

namespace win32 {

using WCHAR16 = uint16_t;

constexpr UINT CP_OEM_US = 437;
// The control codes 1 .. 31 and 127 become their pictures (smileys, arrows, ...), not
// control characters.
constexpr DWORD MB_USEGLYPHCHARS = 0x00000004;

// Converts `length` bytes of `codePage` (437 only; -1: up to and with the terminating NUL)
// into `wide` and returns the number of UTF-16 units; with `wideLength` 0, returns the number
// needed and writes nothing. 0 on failure (another code page, a buffer too small), with the
// reason in GetLastError.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int length, WCHAR16* wide,
                        int wideLength);

}  // namespace win32
