#include <string>

#include "device/process/process.h"
#include "platform/win32/user32.h"

namespace win32 {

MessageBoxRecord LastMessageBox;

int MessageBoxExA(HWND owner, LPCSTR text, LPCSTR caption, UINT type, WORD language) {
  LastMessageBox.owner = owner;
  LastMessageBox.text = text != nullptr ? text : "";
  LastMessageBox.caption = caption != nullptr ? caption : "Error";
  LastMessageBox.type = type;
  LastMessageBox.language = language;
  ++LastMessageBox.calls;
  std::string line = LastMessageBox.caption + ": " + LastMessageBox.text;
  if (line.back() != '\n') line += '\n';
  device::WriteToHostErrorStream(line.data(), line.size());
  return IDOK;
}

}  // namespace win32
