#pragma once
// The display device: one window on the host's screen that shows a page of pixels at a
// logical size (the display mode), and the input that reaches it, as neutral device events.
//
// Everything here is used from the program's main thread only.

#include <cstdint>

#include "device/keyboard/pc_keyboard.h"
#include "device/seam/device_slot.h"

namespace device {

enum class DisplayEventKind : uint8_t {
  KeyDown,
  KeyUp,
  TextInput,      // text: characters the host's layout made without a key-down to carry them
  PointerMotion,  // x, y
  ButtonDown,     // button, x, y
  ButtonUp,
  FocusLost,
  FocusGained,
  Minimised,
  CloseRequest,  // the window manager asked the window to close
  Quit,          // the host asked the program to end (not a window close)
};

enum class PointerButton : uint8_t { None = 0, Left = 1, Middle = 2, Right = 3 };

// A button's bit in DisplayEvent::buttonsHeld.
constexpr uint8_t ButtonBit(PointerButton button) {
  return static_cast<uint8_t>(1u << static_cast<unsigned>(button));
}

struct DisplayEvent {
  DisplayEventKind kind = DisplayEventKind::KeyDown;
  // Keys: the key's position as a USB HID keyboard usage (usage::kA, ...), the character
  // the host's layout puts on it without modifiers (0 for none), the modifiers (kModShift,
  // kModCtrl, kModAlt, kModAltGr, kModCaps, kModNum), and whether the key is repeating while
  // held.
  uint16_t usage = 0;
  uint32_t layoutCharacter = 0;
  uint16_t modifiers = 0;
  bool repeat = false;
  // A key-down of a host that applies the user's layout: `text` is what the key typed with
  // the modifiers held (AltGr, dead keys and Compose sequences applied), empty when it typed
  // nothing (a dead key, most keys with Ctrl). A host that does not (false) leaves the key to
  // type what the US layout puts on it.
  bool typedByLayout = false;
  // TextInput, and a key-down's typed text: UTF-8, NUL-terminated.
  char text[8] = {};
  // Pointer: the position in mode pixels, inside the mode.
  int32_t x = 0;
  int32_t y = 0;
  PointerButton button = PointerButton::None;
  // Focus changes: the buttons the host's pointer holds now (ButtonBit each). A release
  // while another window had the pointer reaches no event of this window.
  uint8_t buttonsHeld = 0;
};

struct PaletteColour {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
};

// A page as the device reads it: rows of pixels of 1 to 4 bytes (low byte first), 8-bit
// pixels shown through the palette, deeper pixels through the colour masks.
struct PageView {
  const uint8_t* memory = nullptr;
  int32_t pitch = 0;  // bytes from one row to the next
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t bitsPerPixel = 0;  // 8, 15, 16, 24 or 32
  uint32_t redMask = 0;
  uint32_t greenMask = 0;
  uint32_t blueMask = 0;
  const PaletteColour* palette = nullptr;  // 256 entries (8 bits); null shows black
};

// A rectangle of a page, in pixels.
struct PageRect {
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t width = 0;
  uint32_t height = 0;
};

struct ScreenSize {
  uint32_t width;
  uint32_t height;
};

class Display {
 public:
  virtual ~Display() = default;

  // The host screen's size; {0, 0} when there is no screen.
  virtual ScreenSize DesktopSize() = 0;
  // Makes the window (hidden) over the whole screen; false when there is no screen, with
  // the reason written to the host's error stream.
  virtual bool Open() = 0;
  virtual bool IsOpen() = 0;
  virtual void Show(bool shown) = 0;
  // The window's title, as the window manager shows it.
  virtual void SetTitle(const char* title) = 0;
  // Gives the window and the screen back.
  virtual void Close() = 0;

  // The logical size the window shows, scaled to the screen with black bars; {0, 0} shows
  // nothing (black).
  virtual void SetMode(uint32_t width, uint32_t height) = 0;
  // Shows the page (its size is the mode's) at once; only the pixels inside `changed`
  // differ from the page presented last (the whole page after SetMode).
  virtual void Present(const PageView& page, const PageRect& changed) = 0;

  // The next input event without waiting; false when there is none.
  virtual bool PollEvent(DisplayEvent& event) = 0;
  // The next input event, waiting for up to the timeout; false when none came.
  virtual bool WaitEvent(DisplayEvent& event, uint32_t timeoutMilliseconds) = 0;

  // The host's pointer over the window.
  virtual void ShowPointer(bool shown) = 0;
  // Moves the host's pointer to the window position of a mode pixel. False where the host
  // does not let a program move its pointer (Wayland): it stays where the host's events put it.
  virtual bool WarpPointer(int32_t x, int32_t y) = 0;

  // A dialog over the screen that blocks until the user dismisses it; false when none could
  // be shown.
  virtual bool ShowMessageBox(const char* caption, const char* text) = 0;
};

// The display the platform layers use: the SDL host unless a test installed another.
Display& CurrentDisplay();
// The installed display, else the host display if it was made, else nullptr.
Display* DisplayInUse();
// Installs a display (a fake in tests); nullptr puts the host back.
void InstallDisplay(Display* display);

}  // namespace device
