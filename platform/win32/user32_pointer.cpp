// The system pointer (display count, position, confinement) and the system metrics.

#include <algorithm>

#include "platform/win32/user32_state.h"

namespace win32 {
namespace user32_detail {

void ScreenSize(LONG& width, LONG& height) {
  WindowManager& manager = Manager();
  if (manager.modeHeld) {
    width = static_cast<LONG>(manager.modeWidth);
    height = static_cast<LONG>(manager.modeHeight);
    return;
  }
  device::ScreenSize desktop = window_system::Display().DesktopSize();
  width = static_cast<LONG>(desktop.width);
  height = static_cast<LONG>(desktop.height);
}

POINT ClampPointer(LONG x, LONG y) {
  WindowManager& manager = Manager();
  LONG width = 0;
  LONG height = 0;
  ScreenSize(width, height);
  LONG left = 0;
  LONG top = 0;
  LONG right = std::max<LONG>(width - 1, 0);
  LONG bottom = std::max<LONG>(height - 1, 0);
  if (manager.clipped) {
    // The rectangle's right and bottom edges lie outside it.
    left = std::max(left, manager.clip.left);
    top = std::max(top, manager.clip.top);
    right = std::max(left, std::min(right, manager.clip.right - 1));
    bottom = std::max(top, std::min(bottom, manager.clip.bottom - 1));
  }
  return POINT{std::clamp(x, left, right), std::clamp(y, top, bottom)};
}

}  // namespace user32_detail

using user32_detail::Manager;

int ShowCursor(BOOL show) {
  auto& manager = Manager();
  manager.cursorCount += show ? 1 : -1;
  window_system::Display().ShowPointer(manager.cursorCount >= 0);
  return manager.cursorCount;
}

BOOL GetCursorPos(POINT* point) {
  if (point == nullptr) return FALSE;
  *point = Manager().pointer;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  auto& manager = Manager();
  manager.pointer = user32_detail::ClampPointer(x, y);
  window_system::Display().WarpPointer(manager.pointer.x, manager.pointer.y);
  return TRUE;
}

BOOL ClipCursor(const RECT* rect) {
  auto& manager = Manager();
  manager.clipped = rect != nullptr;
  if (rect != nullptr) manager.clip = *rect;
  POINT inside = user32_detail::ClampPointer(manager.pointer.x, manager.pointer.y);
  if (inside.x != manager.pointer.x || inside.y != manager.pointer.y) {
    manager.pointer = inside;
    window_system::Display().WarpPointer(inside.x, inside.y);
  }
  return TRUE;
}

int GetSystemMetrics(int index) {
  LONG width = 0;
  LONG height = 0;
  switch (index) {
    case SM_CXSCREEN:
      user32_detail::ScreenSize(width, height);
      return width;
    case SM_CYSCREEN:
      user32_detail::ScreenSize(width, height);
      return height;
    case SM_CMOUSEBUTTONS:
      return 3;
    default:
      return 0;
  }
}

}  // namespace win32
