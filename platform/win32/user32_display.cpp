// The display as DirectDraw holds it for a window, and the frames the message calls present.

#include "device/clock/clock.h"
#include "platform/win32/user32_state.h"

namespace win32::window_system {

using user32_detail::Manager;

void BindDisplay(HWND window) {
  Manager().displayWindow = window;
}

void HoldMode(uint32_t width, uint32_t height, uint32_t bitsPerPixel, PageSource page) {
  auto& manager = Manager();
  manager.modeHeld = true;
  manager.modeWidth = width;
  manager.modeHeight = height;
  manager.page = page;
  manager.presenter.Forget();
  Display().SetMode(width, height);
  manager.pointer = user32_detail::ClampPointer(manager.pointer.x, manager.pointer.y);
  HWND window = manager.displayWindow != nullptr ? manager.displayWindow : manager.focus;
  SendToWindow(window, WM_DISPLAYCHANGE, bitsPerPixel,
               static_cast<LPARAM>((height << 16) | (width & 0xFFFF)));
}

void ReleaseMode() {
  auto& manager = Manager();
  if (!manager.modeHeld) return;
  manager.modeHeld = false;
  manager.modeWidth = manager.modeHeight = 0;
  manager.page = nullptr;
  manager.presenter.Forget();
  Display().SetMode(0, 0);
}

bool ModeHeld(uint32_t& width, uint32_t& height) {
  auto& manager = Manager();
  width = manager.modeWidth;
  height = manager.modeHeight;
  return manager.modeHeld;
}

void PresentIfDue() {
  auto& manager = Manager();
  if (!manager.modeHeld || manager.page == nullptr) return;
  device::Display& display = Display();
  if (!display.IsOpen()) return;
  const uint64_t now = device::CurrentClock().MonotonicNanoseconds();
  if (manager.presenter.UntilDue(now) != 0) return;
  device::PageView page;
  if (!manager.page(page)) return;
  manager.presenter.Tick(display, page, now);
}

uint64_t FramesPresented() {
  return Manager().presenter.FramesPresented();
}

}  // namespace win32::window_system
