// Window classes and windows, and the messages the system sends while it creates, shows and
// destroys them.

#include "platform/win32/user32_windows.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/win32/user32_queue.h"
#include "platform/win32/window_system.h"

namespace win32 {
namespace {

// The name is copied, so the caller's string may go away after RegisterClassA. Lookups compare it
// exactly, case included.
struct WindowClassEntry {
  std::string name;
  WNDPROC procedure;
  UINT style;
};

struct Window {
  WNDPROC procedure;
  DWORD style;
  DWORD exStyle;
  RECT rect;
  bool visible = false;
  bool active = false;
  bool destroying = false;
};

struct WindowTable {
  std::vector<WindowClassEntry> classes;
  // The table owns these: CreateWindowExA makes each with new and DestroyWindow deletes it. They
  // stand in order of creation, which InputWindow relies on when it falls back to the front one.
  std::vector<Window*> windows;
  HWND focus = nullptr;  // the window that takes input
};

// Never destroyed: a message call may still come while the process ends.
WindowTable& Table() {
  static WindowTable& table = *new WindowTable;
  return table;
}

// A handle is the address of its Window. It is only compared with the table's entries, not read
// through, so null or the handle of a window already removed gives nullptr.
Window* Find(HWND handle) {
  const auto& windows = Table().windows;
  auto found = std::find(windows.begin(), windows.end(), static_cast<Window*>(handle));
  return found == windows.end() ? nullptr : *found;
}

// The focus moves before the first message goes out, so a procedure that asks for the focus window
// while it handles these messages already gets the new one.
void Activate(HWND handle, Window& window) {
  Table().focus = handle;
  window.active = true;
  window_system::SendToWindow(handle, WM_NCACTIVATE, TRUE, 0);
  window_system::SendToWindow(handle, WM_ACTIVATE, WA_ACTIVE, 0);
  window_system::SendToWindow(handle, WM_SETFOCUS, 0, 0);
}

// The table's focus stays as it was: ShowWindow replaces it through Activate right after, and
// DestroyWindow clears it once the destroy messages are sent.
void Deactivate(HWND handle, Window& window) {
  window.active = false;
  window_system::SendToWindow(handle, WM_NCACTIVATE, FALSE, 0);
  window_system::SendToWindow(handle, WM_ACTIVATE, WA_INACTIVE, 0);
  window_system::SendToWindow(handle, WM_KILLFOCUS, 0, 0);
}

}  // namespace

namespace user32_detail {

HWND FocusWindow() {
  return Table().focus;
}

HWND InputWindow() {
  const WindowTable& table = Table();
  if (table.focus != nullptr) return table.focus;
  return table.windows.empty() ? nullptr : table.windows.front();
}

}  // namespace user32_detail

namespace window_system {

bool IsWindow(HWND window) {
  return Find(window) != nullptr;
}

// The procedure runs on the caller's stack and may itself create, show or destroy windows before
// this returns. An unknown window answers 0, which CreateWindowExA would take as a refusal of
// WM_NCCREATE.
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
  auto& classes = Table().classes;
  for (const auto& entry : classes) {
    if (entry.name == windowClass->lpszClassName) return 0;  // already registered
  }
  classes.push_back({windowClass->lpszClassName, windowClass->lpfnWndProc, windowClass->style});
  // The count already includes the new class, so the first one gets 0xC001. Classes are not
  // removed, so the numbers do not repeat while they fit in 16 bits.
  return static_cast<ATOM>(0xC000 + classes.size());
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
  // Only the address matters: it is a non-null handle that stays the same for every call.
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
  const WindowClassEntry* windowClass = nullptr;
  for (const auto& entry : Table().classes) {
    // RegisterClassA refuses a second class of the same name, so at most one entry matches. The
    // pointer holds only until the class list grows, and the procedure is copied out of it before
    // any message is sent.
    if (entry.name == className) windowClass = &entry;
  }
  if (windowClass == nullptr) return nullptr;
  // Every window lies on the display device's one window over the screen.
  if (!window_system::OpenDisplay()) return nullptr;
  window_system::Display().SetTitle(windowName != nullptr ? windowName : "");
  auto* window =
      new Window{windowClass->procedure, style, exStyle, RECT{x, y, x + width, y + height}};
  // The window must be in the table before its first message: SendToWindow looks it up there, and
  // the 0 for an unknown window would end the creation.
  Table().windows.push_back(window);
  // WM_CREATE is sent only if WM_NCCREATE was accepted. DefWindowProcA answers 1 and 0 to the two,
  // which lets the creation pass. A refused window still goes through DestroyWindow, with its
  // destroy messages.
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
  // Showing a shown window or hiding a hidden one sends no messages and leaves the focus alone.
  if (show == window->visible) return wasVisible;
  window->visible = show;
  SendToWindow(handle, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  window_system::Display().Show(show);
  if (show) {
    HWND previous = Table().focus;
    // The old window hears that it lost the focus before the new one hears that it gained it. On
    // the first show there is no previous window, Find answers nullptr and only Activate runs.
    if (Window* old = Find(previous); old != nullptr && previous != handle) {
      Deactivate(previous, *old);
    }
    Activate(handle, *window);
  }
  return wasVisible;
}

BOOL DestroyWindow(HWND handle) {
  Window* window = Find(handle);
  // A procedure that calls DestroyWindow again from one of the messages below gets FALSE, so the
  // window is not deleted twice.
  if (window == nullptr || window->destroying) return FALSE;
  window->destroying = true;
  if (window->active) Deactivate(handle, *window);
  SendToWindow(handle, WM_DESTROY, 0, 0);
  SendToWindow(handle, WM_NCDESTROY, 0, 0);
  WindowTable& table = Table();
  if (table.focus == handle) table.focus = nullptr;
  // The bound display and the queue let go of the handle before the memory behind it is freed.
  window_system::ForgetBoundWindow(handle);
  user32_detail::ForgetMessagesOf(handle);
  std::erase(table.windows, window);
  delete window;
  // The display goes with the last window; the next CreateWindowExA calls OpenDisplay again.
  if (table.windows.empty()) {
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
    // WM_CLOSE goes through the window's own procedure, which can handle it first; only if it
    // comes back here is the window destroyed.
    case WM_SYSKEYDOWN:
      // Alt+F4 asks the window to close.
      if (wParam == VK_F4 && (lParam & KEY_ALT_HELD) != 0) SendToWindow(window, WM_CLOSE, 0, 0);
      return 0;
    default:
      return 0;
  }
}

}  // namespace win32
