// Window classes and windows, and the messages the system sends while it creates, shows and
// destroys them.

#include <algorithm>
#include <cstring>

#include "device/clock/clock.h"
#include "platform/win32/user32_state.h"

namespace win32 {
namespace user32_detail {

WindowManager& Manager() {
  static WindowManager& manager = *new WindowManager;
  return manager;
}

Window* Find(HWND window) {
  const auto& windows = Manager().windows;
  auto found = std::find(windows.begin(), windows.end(), static_cast<Window*>(window));
  return found == windows.end() ? nullptr : *found;
}

DWORD TickMilliseconds() {
  return static_cast<DWORD>(device::CurrentClock().MonotonicNanoseconds() / 1'000'000u);
}

}  // namespace user32_detail

using user32_detail::Find;
using user32_detail::Manager;
using user32_detail::Window;

namespace window_system {

device::Display& Display() {
  return device::CurrentDisplay();
}

bool IsWindow(HWND window) {
  return Find(window) != nullptr;
}

LRESULT SendToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* target = Find(window);
  if (target == nullptr || target->procedure == nullptr) return 0;
  return target->procedure(window, message, wParam, lParam);
}

}  // namespace window_system

using window_system::SendToWindow;

ATOM RegisterClassA(const WNDCLASSA* windowClass) {
  if (windowClass == nullptr || windowClass->lpszClassName == nullptr ||
      windowClass->lpfnWndProc == nullptr) {
    return 0;
  }
  auto& classes = Manager().classes;
  for (const auto& entry : classes) {
    if (entry.name == windowClass->lpszClassName) return 0;  // already registered
  }
  classes.push_back({windowClass->lpszClassName, windowClass->lpfnWndProc, windowClass->style});
  return static_cast<ATOM>(0xC000 + classes.size());
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
  static int applicationIcon;
  return instance == nullptr && name == IDI_APPLICATION ? &applicationIcon : nullptr;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
  static int arrowCursor;
  return instance == nullptr && name == IDC_ARROW ? &arrowCursor : nullptr;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND, HMENU, HINSTANCE, void*) {
  if (className == nullptr) return nullptr;
  const user32_detail::WindowClassEntry* windowClass = nullptr;
  for (const auto& entry : Manager().classes) {
    if (entry.name == className) windowClass = &entry;
  }
  if (windowClass == nullptr) return nullptr;
  // Every window lies on the display device's one window over the screen.
  if (!window_system::Display().Open()) return nullptr;
  window_system::Display().SetTitle(windowName != nullptr ? windowName : "");
  auto* window =
      new Window{windowClass->procedure, style, exStyle, RECT{x, y, x + width, y + height}};
  Manager().windows.push_back(window);
  if (SendToWindow(window, WM_NCCREATE, 0, 0) == 0 || SendToWindow(window, WM_CREATE, 0, 0) == -1) {
    DestroyWindow(window);
    return nullptr;
  }
  return window;
}

BOOL ShowWindow(HWND handle, int command) {
  Window* window = Find(handle);
  if (window == nullptr) return FALSE;
  const BOOL wasVisible = window->visible ? TRUE : FALSE;
  const bool show = command != SW_HIDE;
  if (show == window->visible) return wasVisible;
  window->visible = show;
  SendToWindow(handle, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  window_system::Display().Show(show);
  if (show) {
    HWND previous = Manager().focus;
    if (Window* old = Find(previous); old != nullptr && previous != handle) {
      old->active = false;
      SendToWindow(previous, WM_NCACTIVATE, FALSE, 0);
      SendToWindow(previous, WM_ACTIVATE, WA_INACTIVE, 0);
      SendToWindow(previous, WM_KILLFOCUS, 0, 0);
    }
    Manager().focus = handle;
    window->active = true;
    SendToWindow(handle, WM_NCACTIVATE, TRUE, 0);
    SendToWindow(handle, WM_ACTIVATE, WA_ACTIVE, 0);
    SendToWindow(handle, WM_SETFOCUS, 0, 0);
  }
  return wasVisible;
}

BOOL DestroyWindow(HWND handle) {
  Window* window = Find(handle);
  if (window == nullptr || window->destroying) return FALSE;
  window->destroying = true;
  auto& manager = Manager();
  if (window->active) {
    window->active = false;
    SendToWindow(handle, WM_NCACTIVATE, FALSE, 0);
    SendToWindow(handle, WM_ACTIVATE, WA_INACTIVE, 0);
    SendToWindow(handle, WM_KILLFOCUS, 0, 0);
  }
  SendToWindow(handle, WM_DESTROY, 0, 0);
  SendToWindow(handle, WM_NCDESTROY, 0, 0);
  if (manager.focus == handle) manager.focus = nullptr;
  if (manager.displayWindow == handle) manager.displayWindow = nullptr;
  std::erase_if(manager.queue, [handle](const user32_detail::QueuedMessage& queued) {
    return queued.message.hwnd == handle;
  });
  std::erase(manager.windows, window);
  delete window;
  if (manager.windows.empty()) {
    window_system::ReleaseMode();
    window_system::Display().Close();
  }
  return TRUE;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
    case WM_NCACTIVATE:
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_SYSKEYDOWN:
      // Alt+F4 asks the window to close.
      if (wParam == VK_F4 && (lParam & (LPARAM{1} << 29)) != 0) {
        SendToWindow(window, WM_CLOSE, 0, 0);
      }
      return 0;
    default:
      return 0;
  }
}

}  // namespace win32
