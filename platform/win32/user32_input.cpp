// Device events into window messages: keys, text, the pointer and its buttons, focus,
// close and quit requests.

#include "platform/win32/user32_input.h"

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
  bool awaitingText = false;  // a key of another layout: its character comes as text
  WPARAM buttons = 0;
  // Buttons whose press was posted since the program last found its queue empty.
  WPARAM pressesUnseen = 0;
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

void PostKey(const DisplayEvent& event) {
  const bool down = event.kind == DisplayEventKind::KeyDown;
  keyboard::KeyIdentity key =
      keyboard::IdentifyKey(event.usage, (event.modifiers & device::kModNum) != 0);
  if (key.virtualKey == 0) return;
  // Another layout: letters take their virtual key from the layout's character.
  const bool otherLayout = event.layoutCharacter != 0 && event.layoutCharacter < 0x80 &&
                           event.layoutCharacter != keyboard::UsBaseCharacter(key.virtualKey);
  if (otherLayout && event.layoutCharacter >= 'a' && event.layoutCharacter <= 'z') {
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
  const bool alt = (modifiers & device::kModAlt) != 0;
  const bool ctrl = (modifiers & device::kModCtrl) != 0;
  const bool wasDown = held.keyDown[key.virtualKey];
  held.keyDown[key.virtualKey] = down;
  const bool system =
      (alt && !ctrl) || key.virtualKey == VK_F10 || (key.virtualKey == VK_MENU && !ctrl);
  UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  uint16_t character = 0;
  held.awaitingText = false;
  if (down) {
    if (otherLayout && !ctrl && !alt && event.layoutCharacter >= 0x20) {
      held.awaitingText = true;  // the text event brings the layout's character
    } else {
      character = keyboard::UsCharacter(key.virtualKey, modifiers);
    }
  }
  Post(InputWindow(), message, key.virtualKey,
       keyboard::KeyMessageParameter(key, alt, down ? wasDown : true, !down), character);
}

// The character of a key on another layout: the text it made, when it fits one byte.
void PostText(const DisplayEvent& event) {
  if (!held.awaitingText) return;
  held.awaitingText = false;
  const auto* text = reinterpret_cast<const unsigned char*>(event.text);
  uint32_t code = text[0];
  if (code >= 0xC0 && code < 0xE0 && (text[1] & 0xC0) == 0x80) {
    code = ((code & 0x1F) << 6) | (text[1] & 0x3F);
  } else if (code >= 0x80) {
    return;
  }
  if (code == 0 || code > 0xFF) return;
  Post(InputWindow(), WM_CHAR, code, 1);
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
      for (bool& down : held.keyDown) down = false;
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
