// Line input shared by both back ends: the line editor and the standard input's read
// callback, over the back end's WaitKey and WriteToWindow.

#include <cstring>

#include "lib/console/back_end.h"
#include "lib/console/console.h"

namespace karn {

InputLineBuffer InputLine;
bool EndLineOnCtrlZ = false;

namespace {

constexpr uint8_t kBackspace = 8;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kCarriageReturn = 13;
constexpr uint8_t kCtrlZ = 26;
constexpr uint8_t kEscape = 27;

void Echo(const char* text) {
  WriteToWindow(static_cast<uint32_t>(std::strlen(text)), text);
}

void RubOutLastCharacter() {
  Echo("\b \b");
  --InputLine.length;
}

}  // namespace

void EditInputLine() {
  InputLine.length = 0;
  for (;;) {
    uint8_t key = WaitKey();
    if (key == 0) {
      WaitKey();  // the second code of an extended key
      continue;
    }
    if (key == kBackspace) {
      if (InputLine.length > 0) RubOutLastCharacter();
    } else if (key == kEscape) {
      while (InputLine.length > 0) RubOutLastCharacter();
    } else if (key >= 32) {
      if (InputLine.length < kMaxTypedLine) {
        char c = static_cast<char>(key);
        InputLine.characters[InputLine.length++] = c;
        WriteToWindow(1, &c);
      }
    } else if (key == kCarriageReturn || key == kLineFeed || (key == kCtrlZ && EndLineOnCtrlZ)) {
      InputLine.characters[InputLine.length++] = '\r';
      InputLine.characters[InputLine.length++] = '\n';
      Echo("\r\n");
      return;
    }
  }
}

uint32_t ConsoleReadCallback(TextChannel& /*channel*/, char* destination, uint32_t count,
                             uint32_t& delivered) {
  delivered = 0;
  PrepareConsoleRead();
  while (count > InputLine.length) {
    std::memcpy(destination + delivered, InputLine.characters, InputLine.length);
    delivered += InputLine.length;
    count -= InputLine.length;
    EditInputLine();
  }
  std::memcpy(destination + delivered, InputLine.characters, count);
  delivered += count;
  std::memmove(InputLine.characters, InputLine.characters + count, InputLine.length - count);
  InputLine.length = static_cast<uint8_t>(InputLine.length - count);
  return 0;
}

}  // namespace karn
