#include "platform/os2/kbd_key_info.h"

namespace os2 {
namespace {

constexpr UCHAR kGreyCharacter = 224;

// Ctrl with the grey keys Home .. Del (scan codes 71 .. 83; 0 where there is no key).
constexpr UCHAR kCtrlGrey[13] = {119, 141, 132, 0, 115, 0, 116, 0, 117, 145, 118, 146, 147};

}  // namespace

void KeyInfoForEvent(const device::KeyEvent& key, KBDKEYINFO& info) {
  info = KBDKEYINFO{};
  info.fbStatus = KBDTRF_FINAL_CHAR_IN;
  bool shift = key.modifiers & device::kModShift;
  bool ctrl = key.modifiers & device::kModCtrl;
  bool alt = key.modifiers & device::kModAlt;
  if (shift) info.fsState |= KBDSTF_LEFTSHIFT;
  if (ctrl) info.fsState |= KBDSTF_CONTROL | KBDSTF_LEFTCONTROL;
  if (alt) info.fsState |= KBDSTF_ALT | KBDSTF_LEFTALT;

  UCHAR scan = key.scanCode;
  info.chChar = key.character;
  info.chScan = scan;

  if (scan >= device::scan::kF1 && scan <= device::scan::kF10) {
    int n = scan - device::scan::kF1;
    info.chChar = 0;
    info.chScan = static_cast<UCHAR>(alt ? 104 + n : ctrl ? 94 + n : shift ? 84 + n : scan);
    return;
  }
  if (scan == device::scan::kF11 || scan == device::scan::kF12) {
    int n = scan == device::scan::kF11 ? 0 : 1;
    info.chChar = 0;
    info.chScan = static_cast<UCHAR>((alt ? 139 : ctrl ? 137 : shift ? 135 : 133) + n);
    return;
  }
  if (key.grey && scan >= device::scan::kHome && scan <= device::scan::kDelete) {
    if (alt) {
      info.chChar = 0;
      info.chScan = static_cast<UCHAR>(scan + 80);
    } else {
      info.chChar = kGreyCharacter;
      if (ctrl) info.chScan = kCtrlGrey[scan - device::scan::kHome];
    }
    return;
  }
  if (scan == device::scan::kKeypad5) {
    info.chChar = 0;
    if (ctrl) info.chScan = 143;
    return;
  }
  if (alt && scan != 0) {
    info.chChar = 0;
    if (scan >= 2 && scan <= 13) {
      info.chScan = static_cast<UCHAR>(118 + scan);  // Alt with 1 .. 0, -, =
    } else if (scan == device::scan::kTab) {
      info.chScan = 165;
    }
    return;
  }
  if (scan == device::scan::kTab && ctrl) {
    info.chChar = 0;
    info.chScan = 148;
    return;
  }
  if (scan == device::scan::kTab && shift) {
    info.chChar = 0;
    return;
  }
  if (scan == device::scan::kBackspace && ctrl) {
    info.chChar = 127;
    return;
  }
}

}  // namespace os2
