#include "platform/win32/kernel32_codepages.h"

#include <cstring>

#include "device/charset/cp437.h"
#include "platform/win32/kernel32.h"

namespace win32 {

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int length, WCHAR16* wide,
                        int wideLength) {
  if (codePage != CP_OEM_US || text == nullptr || wideLength < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const int count = length < 0 ? static_cast<int>(std::strlen(text)) + 1 : length;
  if (wideLength == 0) return count;  // every CP437 character is one UTF-16 unit
  if (wideLength < count) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  for (int i = 0; i < count; ++i) {
    const uint8_t character = static_cast<uint8_t>(text[i]);
    const bool control = character < 0x20 || character == 0x7F;
    wide[i] = control && (flags & MB_USEGLYPHCHARS) == 0
                  ? character
                  : static_cast<WCHAR16>(device::Cp437ToUnicode(character));
  }
  // 0 stays the terminating NUL.
  for (int i = 0; i < count; ++i) {
    if (text[i] == '\0') wide[i] = 0;
  }
  return count;
}

}  // namespace win32
