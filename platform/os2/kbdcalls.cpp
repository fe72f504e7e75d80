#include "platform/os2/kbdcalls.h"

#include "device/process/process.h"
#include "device/terminal/terminal.h"
#include "platform/os2/doscalls.h"
#include "platform/os2/exception_services.h"
#include "platform/os2/kbd_key_info.h"
#include "platform/os2/screen_pacing.h"

namespace os2 {
namespace {

uint32_t MillisecondCount() {
  ULONG ms = 0;
  DosQuerySysInfo(QSV_MS_COUNT, QSV_MS_COUNT, &ms, sizeof ms);
  return ms;
}

// Takes events off the terminal until a key press is next; answers whether there is one.
bool NextKeyIsWaiting(device::Terminal& terminal, device::InputEvent& event) {
  while (terminal.PeekEvent(event)) {
    if (event.kind == device::InputKind::Key && event.key.down) return true;
    terminal.ReadEvent(event, 0);
  }
  return false;
}

void Deliver(const device::KeyEvent& key, KBDKEYINFO* info) {
  KeyInfoForEvent(key, *info);
  info->time = MillisecondCount();
}

void NoKey(KBDKEYINFO* info) {
  *info = KBDKEYINFO{};
}

// No key can come any more (the input is closed or at its end, or its terminal hung up with
// the hang-up ignored): a program that reads keys would wait for ever, so it ends as on a
// hang-up, saying why first.
void EndIfKeyboardGone(device::Terminal& terminal, uintptr_t caller) {
  if (!terminal.KeyboardGone()) return;
  static constexpr char kLine[] = "No keyboard: the key input is closed or gone.\r\n";
  device::WriteToHostErrorStream(kLine, sizeof kLine - 1);
  RaiseProcessEnd(caller);
}

}  // namespace

APIRET16 KbdCharIn(KBDKEYINFO* info, USHORT wait, HKBD) {
  const auto caller = reinterpret_cast<uintptr_t>(__builtin_return_address(0));
  device::Terminal& terminal = device::CurrentTerminal();
  ScreenPause();
  device::InputEvent event;
  if (wait == IO_NOWAIT) {
    if (!NextKeyIsWaiting(terminal, event)) {
      EndIfKeyboardGone(terminal, caller);
      NoKey(info);
      return 0;
    }
    terminal.ReadEvent(event, 0);
    Deliver(event.key, info);
    return 0;
  }
  for (;;) {
    EndIfKeyboardGone(terminal, caller);
    if (!terminal.ReadEvent(event, -1)) continue;
    if (event.kind == device::InputKind::Key && event.key.down) break;
  }
  Deliver(event.key, info);
  return 0;
}

APIRET16 KbdPeek(KBDKEYINFO* info, HKBD) {
  const auto caller = reinterpret_cast<uintptr_t>(__builtin_return_address(0));
  device::Terminal& terminal = device::CurrentTerminal();
  ScreenPause();
  device::InputEvent event;
  // A program that polls in a loop waits here for a key until what it draws next can be
  // shown, instead of spinning; a key already there ends the wait at once.
  if (!terminal.WaitInput(terminal.MillisecondsUntilNextFrame()) ||
      !NextKeyIsWaiting(terminal, event)) {
    EndIfKeyboardGone(terminal, caller);
    NoKey(info);
    return 0;
  }
  KeyInfoForEvent(event.key, *info);
  return 0;
}

}  // namespace os2
