// The OS/2 back end's keys: read from the keyboard service when they are asked for.

#include <algorithm>
#include <iterator>

#include "lib/console/back_end.h"
#include "lib/console/os2/back_end_state.h"
#include "lib/console/os2/console_os2.h"
#include "platform/os2/kbdcalls.h"

namespace karn {

uint8_t PendingKeyCode = 0;

namespace {

constexpr uint8_t kGreyCharacter = 224;

bool IsGrayKeyCode(uint8_t code) {
  return std::find(std::begin(GrayKeyCodes), std::end(GrayKeyCodes), code) !=
         std::end(GrayKeyCodes);
}

}  // namespace

uint8_t WaitKey() {
  if (PendingKeyCode != 0) {
    uint8_t code = PendingKeyCode;
    PendingKeyCode = 0;
    return code;
  }
  os2::KBDKEYINFO key{};
  os2::KbdCharIn(&key, os2::IO_WAIT, 0);
  if (key.chChar == 0 || (key.chChar == kGreyCharacter && IsGrayKeyCode(key.chScan))) {
    PendingKeyCode = key.chScan;
    return 0;
  }
  return key.chChar;
}

bool IsKeyWaiting() {
  os2::KBDKEYINFO key{};
  os2::KbdPeek(&key, 0);
  return PendingKeyCode != 0 || (key.fbStatus & os2::KBDTRF_FINAL_CHAR_IN) != 0;
}

// The OS/2 writer keeps no cursor copy, so a read has nothing to refresh.
void PrepareConsoleRead() {}

}  // namespace karn
