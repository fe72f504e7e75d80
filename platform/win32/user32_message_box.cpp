#include <cstring>

#include "device/process/process.h"
#include "platform/win32/user32.h"

namespace win32 {

MessageBoxRecord LastMessageBox;

namespace {

template <std::size_t N>
void Keep(char (&destination)[N], const char* source) {
  std::strncpy(destination, source, N - 1);
  destination[N - 1] = '\0';
}

}  // namespace

int MessageBoxExA(HWND owner, LPCSTR text, LPCSTR caption, UINT type, WORD language) {
  if (text == nullptr) text = "";
  if (caption == nullptr) caption = "Error";
  LastMessageBox.owner = owner;
  Keep(LastMessageBox.text, text);
  Keep(LastMessageBox.caption, caption);
  LastMessageBox.type = type;
  LastMessageBox.language = language;
  ++LastMessageBox.calls;
  size_t length = std::strlen(text);
  device::WriteToHostErrorStream(caption, std::strlen(caption));
  device::WriteToHostErrorStream(": ", 2);
  device::WriteToHostErrorStream(text, length);
  if (length == 0 || text[length - 1] != '\n') device::WriteToHostErrorStream("\n", 1);
  return IDOK;
}

}  // namespace win32
