// The pop-up window of a mode set.

#include "lib/graph/graphics_window.h"
#include "lib/graph/display_mode.h"
#include "lib/graph/program_path.h"
#include "lib/graph/window_procedure.h"
#include "platform/win32/kernel32.h"

namespace karn {

win32::HWND GraphicsWindow = nullptr;
bool WindowClassRegistered = false;

namespace {
constexpr char kClassName[] = "KARN_GRAPH";
}  // namespace

win32::HWND CreateGraphicsWindow() {
  if (!WindowClassRegistered) {
    win32::WNDCLASSA windowClass{};
    windowClass.style = win32::CS_HREDRAW | win32::CS_VREDRAW;
    windowClass.lpfnWndProc = GraphicsWindowProc;
    windowClass.hInstance = win32::GetModuleHandleA(nullptr);
    windowClass.hIcon = win32::LoadIconA(nullptr, win32::IDI_APPLICATION);
    windowClass.hCursor = win32::LoadCursorA(nullptr, win32::IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    if (win32::RegisterClassA(&windowClass) == 0) {
      GraphicsWindow = nullptr;
      return nullptr;
    }
    WindowClassRegistered = true;
  }
  win32::HWND window = win32::CreateWindowExA(
      win32::WS_EX_TOPMOST, kClassName, ProgramPath(), win32::WS_POPUP, 0, 0,
      win32::GetSystemMetrics(win32::SM_CXSCREEN), win32::GetSystemMetrics(win32::SM_CYSCREEN),
      nullptr, nullptr, nullptr, nullptr);
  if (window != nullptr) win32::ShowWindow(window, win32::SW_SHOW);
  return window;
}

}  // namespace karn
