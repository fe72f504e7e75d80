// The display as DirectDraw holds it for a window, and the frames the message calls present.

#include "device/clock/clock.h"
#include "device/display/frame_presenter.h"
#include "platform/win32/user32_pointer.h"
#include "platform/win32/user32_quit.h"
#include "platform/win32/window_system.h"

namespace win32 {
namespace {

// The mode fields and the page source count only while modeHeld is true; the bound window outlives
// a released mode.
struct HeldDisplay {
  HWND boundWindow = nullptr;  // the window DirectDraw bound
  bool modeHeld = false;
  uint32_t modeWidth = 0;
  uint32_t modeHeight = 0;
  window_system::PageSource page = nullptr;
  device::FramePresenter presenter;
};

// Never destroyed: a message call may still come while the process ends.
HeldDisplay& Held() {
  static HeldDisplay& held = *new HeldDisplay;
  return held;
}

}  // namespace

namespace window_system {

device::Display& Display() {
  const user32_detail::DisplayWait wait;  // the first call chooses the display, and may ask
  return device::CurrentDisplay();
}

device::ScreenSize DesktopSize() {
  const user32_detail::DisplayWait wait;
  return Display().DesktopSize();
}

bool OpenDisplay() {
  const user32_detail::DisplayWait wait;
  return Display().Open();
}

void BindDisplay(HWND window) {
  Held().boundWindow = window;
}

// Destroying some other window leaves the binding alone. Once it is cleared, HoldMode sends its
// message to the focus window instead.
void ForgetBoundWindow(HWND window) {
  if (Held().boundWindow == window) Held().boundWindow = nullptr;
}

// The new size is stored before the pointer is moved and the window told, because ScreenSize
// answers from these fields.
void HoldMode(uint32_t width, uint32_t height, uint32_t bitsPerPixel, PageSource page) {
  HeldDisplay& held = Held();
  held.modeHeld = true;
  held.modeWidth = width;
  held.modeHeight = height;
  held.page = page;
  held.presenter.Forget();
  Display().SetMode(width, height);
  // The pointer stays on the screen of the new size.
  const POINT pointer = user32_detail::PointerPosition();
  user32_detail::MovePointer(pointer.x, pointer.y);
  HWND window = held.boundWindow != nullptr ? held.boundWindow : user32_detail::FocusWindow();
  // For 640 by 480 the lParam is 0x01E00280: height in the high word, width in the low one.
  SendToWindow(window, WM_DISPLAYCHANGE, bitsPerPixel,
               MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height)));
}

void ReleaseMode() {
  HeldDisplay& held = Held();
  // Releasing twice is harmless to the display: the second call stops here.
  if (!held.modeHeld) return;
  held.modeHeld = false;
  held.modeWidth = held.modeHeight = 0;
  held.page = nullptr;
  held.presenter.Forget();
  // From here on ScreenSize reports the desktop again. Unlike HoldMode, this sends the window no
  // message.
  Display().SetMode(0, 0);
}

void PresentIfDue() {
  HeldDisplay& held = Held();
  if (!held.modeHeld || held.page == nullptr) return;
  device::Display& display = Display();
  if (!display.IsOpen()) return;
  const uint64_t now = device::CurrentClock().MonotonicNanoseconds();
  // The page is asked for only when a frame is due, and the same clock reading serves this check
  // and Tick.
  if (held.presenter.UntilDue(now) != 0) return;
  device::PageView page;
  // A page source that answers false has nothing to show now, so Tick is not reached.
  if (!held.page(page)) return;
  held.presenter.Tick(display, page, now);
}

uint32_t MillisecondsUntilFrameDue() {
  if (!Held().modeHeld) return UINT32_MAX;  // no frame to show
  const uint64_t now = device::CurrentClock().MonotonicNanoseconds();
  // Rounds up, so a caller that sleeps this long does not wake before the frame is due: 1 ns left
  // gives 1 ms, 16,666,667 ns gives 17, and 0 stays 0.
  return static_cast<uint32_t>((Held().presenter.UntilDue(now) + 999'999u) / 1'000'000u);
}

void PageMayChange() {
  Held().presenter.Prompt();
}

uint64_t FramesPresented() {
  return Held().presenter.FramesPresented();
}

}  // namespace window_system

namespace user32_detail {

void ScreenSize(LONG& width, LONG& height) {
  const HeldDisplay& held = Held();
  if (held.modeHeld) {
    width = static_cast<LONG>(held.modeWidth);
    height = static_cast<LONG>(held.modeHeight);
    return;
  }
  device::ScreenSize desktop = window_system::DesktopSize();
  width = static_cast<LONG>(desktop.width);
  height = static_cast<LONG>(desktop.height);
}

}  // namespace user32_detail
}  // namespace win32
