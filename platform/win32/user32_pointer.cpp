// The system pointer (display count, position, confinement) and the system metrics.

#include "platform/win32/user32_pointer.h"

#include <algorithm>

#include "platform/win32/window_system.h"

namespace win32 {
namespace {

struct SystemPointer {
  POINT position{0, 0};  // in mode pixels
  bool clipped = false;
  RECT clip{0, 0, 0, 0};
  // Starts at 0, which already counts as shown: one ShowCursor(FALSE) gives -1 and hides the
  // pointer, and two of them need two ShowCursor(TRUE) calls to bring it back.
  int displayCount = 0;
};

SystemPointer pointer;

// Clamped to the screen and to the confinement, whose right and bottom edges lie outside it.
POINT ClampPointer(LONG x, LONG y) {
  LONG width = 0;
  LONG height = 0;
  user32_detail::ScreenSize(width, height);
  LONG left = 0;
  LONG top = 0;
  // The last valid pixel is one less than the size; a size of 0 still gives 0, so the bounds don't
  // cross.
  LONG right = std::max<LONG>(width - 1, 0);
  LONG bottom = std::max<LONG>(height - 1, 0);
  if (pointer.clipped) {
    left = std::max(left, pointer.clip.left);
    top = std::max(top, pointer.clip.top);
    // std::clamp needs its low bound not above its high one. An empty rectangle with left and
    // right both 100 gives min(639, 99) = 99 on a 640 wide screen, which is raised to 100.
    right = std::max(left, std::min(right, pointer.clip.right - 1));
    bottom = std::max(top, std::min(bottom, pointer.clip.bottom - 1));
  }
  return POINT{std::clamp(x, left, right), std::clamp(y, top, bottom)};
}

}  // namespace

namespace user32_detail {

POINT PointerPosition() {
  return pointer.position;
}

POINT MovePointer(LONG x, LONG y) {
  pointer.position = ClampPointer(x, y);
  return pointer.position;
}

}  // namespace user32_detail

int ShowCursor(BOOL show) {
  pointer.displayCount += show ? 1 : -1;
  window_system::Display().ShowPointer(pointer.displayCount >= 0);
  return pointer.displayCount;
}

BOOL GetCursorPos(POINT* point) {
  if (point == nullptr) return FALSE;
  *point = pointer.position;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  const POINT target = ClampPointer(x, y);
  // The device moves first; when it refuses, the recorded position stays as it was.
  if (!window_system::Display().WarpPointer(target.x, target.y)) return FALSE;
  pointer.position = target;
  return TRUE;
}

BOOL ClipCursor(const RECT* rect) {
  // A null rectangle lifts the confinement; the old one stays stored but is ignored while clipped
  // is false.
  pointer.clipped = rect != nullptr;
  if (rect != nullptr) pointer.clip = *rect;
  // A new rectangle takes hold at once: a pointer outside it is pulled to the nearest point
  // inside, and the device is warped only when that changes the position.
  POINT inside = ClampPointer(pointer.position.x, pointer.position.y);
  if (inside.x != pointer.position.x || inside.y != pointer.position.y) {
    pointer.position = inside;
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
