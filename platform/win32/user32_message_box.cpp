#include <string>

#include "device/process/process.h"
#include "platform/win32/user32.h"

namespace win32 {

int MessageBoxExA(HWND, LPCSTR text, LPCSTR caption, UINT, WORD) {
  std::string line = std::string(caption != nullptr ? caption : "Error") + ": " +
                     (text != nullptr ? text : "");
  if (line.empty() || line.back() != '\n') line += '\n';
  device::WriteToHostErrorStream(line.data(), line.size());
  return IDOK;
}

}  // namespace win32
