// Device events into window messages: keys, text, the pointer and its buttons, focus,
// close and quit requests.

#include "platform/win32/user32_input.h"

#include <optional>

#include "platform/win32/user32_keys.h"
#include "platform/win32/user32_pointer.h"
#include "platform/win32/user32_queue.h"
#include "platform/win32/user32_windows.h"
#include "platform/win32/window_system.h"

namespace win32 {
namespace user32_detail {
namespace {

using device::DisplayEvent;
using device::DisplayEventKind;

// What the device's input left held: which virtual keys are down, the modifiers of the last
// key event, the pointer's buttons.
struct HeldInput {
  bool keyDown[256] = {};
  uint16_t modifiers = 0;
  WPARAM buttons = 0;
  // Buttons whose press was posted since the program last found its queue empty.
  WPARAM pressesUnseen = 0;
  // The last event was a key-down without the text it typed (a host that hands it apart).
  bool textMayFollowKey = false;
};

HeldInput held;

LPARAM PointParameter(POINT point) {
  return MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y));
}

WPARAM MouseKeyState() {
  WPARAM state = held.buttons;
  if (held.modifiers & device::kModShift) state |= MK_SHIFT;
  if (held.modifiers & device::kModCtrl) state |= MK_CONTROL;
  return state;
}

// The characters a key-down makes: control codes with Ctrl, and the keys of control
// characters (Enter, Tab, Esc, Backspace) the same on every layout; else what the user's
// layout typed where the host says, and the US layout's character where it does not.
keyboard::KeyCharacters Typed(const DisplayEvent& event, BYTE virtualKey, uint16_t modifiers) {
  keyboard::KeyCharacters characters;
  const std::optional<uint8_t> us = keyboard::UsCharacter(virtualKey, modifiers);
  const uint16_t base = keyboard::UsBaseCharacter(virtualKey);
  const bool controlKey = base != 0 && base < 0x20;
  if (event.typedByLayout && (modifiers & device::kModCtrl) == 0 && !controlKey) {
    return keyboard::CodePageCharacters(event.text);
  }
  if (us) characters.Add(*us);
  return characters;
}

void PostKey(const DisplayEvent& event) {
  const bool down = event.kind == DisplayEventKind::KeyDown;
  keyboard::KeyIdentity key =
      keyboard::IdentifyKey(event.usage, (event.modifiers & device::kModNum) != 0);
  if (key.virtualKey == 0) return;
  // Letters take their virtual keys from the layout: Ctrl+A is where the layout has its A.
  if (event.layoutCharacter >= 'a' && event.layoutCharacter <= 'z') {
    key.virtualKey = static_cast<BYTE>(event.layoutCharacter - 'a' + 'A');
  }
  // Ctrl+Pause is Ctrl+Break.
  if (key.virtualKey == VK_PAUSE && (event.modifiers & device::kModCtrl) != 0) {
    key = keyboard::kBreakKey;
  }
  uint16_t modifiers = event.modifiers;
  if (key.virtualKey == VK_MENU) {
    modifiers = down ? modifiers | device::kModAlt : modifiers & ~device::kModAlt;
  }
  held.modifiers = modifiers;
  // AltGr is Ctrl+Alt, as on the PC: a key typed with it is no system key.
  const bool altGr = (modifiers & device::kModAltGr) != 0;
  const bool alt = (modifiers & device::kModAlt) != 0 || altGr;
  const bool ctrl = (modifiers & device::kModCtrl) != 0 || altGr;
  const bool wasDown = held.keyDown[key.virtualKey];
  held.keyDown[key.virtualKey] = down;
  const bool system =
      (alt && !ctrl) || key.virtualKey == VK_F10 || (key.virtualKey == VK_MENU && !ctrl);
  UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  Post(InputWindow(), message, key.virtualKey,
       keyboard::KeyMessageParameter(key, alt, down ? wasDown : true, !down),
       down ? Typed(event, key.virtualKey, modifiers) : keyboard::KeyCharacters{});
  held.textMayFollowKey = down && !event.typedByLayout;
}

// Text from the host's layout. Right after a key-down of a host that hands the text apart
// (a browser's key, then what it typed) it is that key's characters; otherwise it came
// without a key (an input method's), each character a message of its own.
void PostText(const DisplayEvent& event) {
  const keyboard::KeyCharacters characters = keyboard::CodePageCharacters(event.text);
  const bool ofTheKey = held.textMayFollowKey && SetCharactersOfUnreadKeyDown(characters);
  held.textMayFollowKey = false;
  if (ofTheKey) return;
  for (int i = 0; i < characters.count; ++i) {
    Post(InputWindow(), WM_CHAR, characters.codes[i], 1);
  }
}

struct ButtonMessages {
  WPARAM bit;
  UINT down;
  UINT up;
};

ButtonMessages MessagesOf(device::PointerButton button) {
  switch (button) {
    case device::PointerButton::Right:
      return {MK_RBUTTON, WM_RBUTTONDOWN, WM_RBUTTONUP};
    case device::PointerButton::Middle:
      return {MK_MBUTTON, WM_MBUTTONDOWN, WM_MBUTTONUP};
    default:
      return {MK_LBUTTON, WM_LBUTTONDOWN, WM_LBUTTONUP};
  }
}

// A button goes down or up: the buttons held change, then the message goes out with them.
void PostButton(device::PointerButton button, bool down, POINT position) {
  const ButtonMessages messages = MessagesOf(button);
  held.buttons = down ? held.buttons | messages.bit : held.buttons & ~messages.bit;
  if (down) held.pressesUnseen |= messages.bit;
  Post(InputWindow(), down ? messages.down : messages.up, MouseKeyState(),
       PointParameter(position));
}

void PostPointer(const DisplayEvent& event) {
  const POINT position = MovePointer(event.x, event.y);
  if (event.kind != DisplayEventKind::PointerMotion) {
    PostButton(event.button, event.kind == DisplayEventKind::ButtonDown, position);
    return;
  }
  DropUnreadPointerMove();
  Post(InputWindow(), WM_MOUSEMOVE, MouseKeyState(), PointParameter(position));
}

// On a focus change the buttons held become the host pointer's: a button released while
// another window had the pointer goes up here, with its message.
void FollowHostButtons(uint8_t hostButtons) {
  using device::PointerButton;
  for (PointerButton button : {PointerButton::Left, PointerButton::Right, PointerButton::Middle}) {
    const bool hostDown = (hostButtons & device::ButtonBit(button)) != 0;
    const bool heldDown = (held.buttons & MessagesOf(button).bit) != 0;
    if (hostDown != heldDown) PostButton(button, hostDown, PointerPosition());
  }
}

}  // namespace

bool WaitsForALook(const DisplayEvent& event) {
  return event.kind == DisplayEventKind::ButtonUp &&
         (held.pressesUnseen & MessagesOf(event.button).bit) != 0;
}

void ProgramLooked() {
  held.pressesUnseen = 0;
}

void PostDeviceEvent(const DisplayEvent& event) {
  HWND window = InputWindow();
  if (event.kind != DisplayEventKind::TextInput) held.textMayFollowKey = false;
  switch (event.kind) {
    case DisplayEventKind::KeyDown:
    case DisplayEventKind::KeyUp:
      PostKey(event);
      break;
    case DisplayEventKind::TextInput:
      PostText(event);
      break;
    case DisplayEventKind::PointerMotion:
    case DisplayEventKind::ButtonDown:
    case DisplayEventKind::ButtonUp:
      PostPointer(event);
      break;
    case DisplayEventKind::FocusLost:
      for (bool& down : held.keyDown) down = false;  // let go in another window, as it may be
      held.modifiers = 0;
      FollowHostButtons(event.buttonsHeld);
      Post(window, WM_NCACTIVATE, FALSE, 0);
      Post(window, WM_ACTIVATE, WA_INACTIVE, 0);
      break;
    case DisplayEventKind::FocusGained: {
      LONG width = 0;
      LONG height = 0;
      ScreenSize(width, height);
      FollowHostButtons(event.buttonsHeld);
      Post(window, WM_NCACTIVATE, TRUE, 0);
      Post(window, WM_ACTIVATE, WA_ACTIVE, 0);
      Post(window, WM_SIZE, SIZE_RESTORED,
           MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height)));
      break;
    }
    case DisplayEventKind::Minimised:
      Post(window, WM_SIZE, SIZE_MINIMIZED, 0);
      break;
    case DisplayEventKind::CloseRequest:
      Post(window, WM_CLOSE, 0, 0);
      break;
    case DisplayEventKind::Quit:
      RequestQuitFromSignal();
      break;
  }
}

uint16_t HeldModifiers() {
  return held.modifiers;
}

}  // namespace user32_detail
}  // namespace win32
