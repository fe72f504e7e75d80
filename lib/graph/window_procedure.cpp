#include "lib/graph/window_procedure.h"

#include "lib/console/win32/console_win32.h"
#include "lib/console/win32/window_keys.h"
#include "lib/graph/display_objects.h"
#include "lib/graph/drawing_state.h"
#include "lib/graph/graph_state.h"
#include "lib/graph/page_images.h"
#include "lib/runtime/exit_chain.h"

namespace karn {

bool AppActive = true;
bool LeftButtonDown = false;
bool RightButtonDown = false;
bool MiddleButtonDown = false;

namespace {

constexpr uint8_t kCtrlC = 3;
constexpr int32_t kWindowKeysHeld = kWindowKeyBufferSize - 1;

struct ExtendedKey {
  uint8_t virtualKey;
  uint8_t code;
};
constexpr ExtendedKey kExtendedKeys[] = {
    {win32::VK_ESCAPE, 0x01}, {win32::VK_MENU, 0x38}, {win32::VK_INSERT, 0x52},
    {win32::VK_DELETE, 0x53}, {win32::VK_LEFT, 0x4B}, {win32::VK_RIGHT, 0x4D},
    {win32::VK_UP, 0x48},     {win32::VK_DOWN, 0x50}, {win32::VK_HOME, 0x47},
    {win32::VK_END, 0x4F},    {win32::VK_F11, 0x45},  {win32::VK_F12, 0x46},
};

void OnActivation(win32::WPARAM wParam) {
  if (!GraphicsActive) return;
  if (wParam == 0) {
    // A second loss from inside the wait finds drawing disabled and the pages kept.
    if (!DrawingStateSaved()) KeepPagesAsLeft();
    SaveDrawingState();
    DisableDrawing();
    AppActive = false;
    WaitUntilReactivated();
  } else if (wParam == 1) {
    RestoreDrawingState();
    AppActive = true;
  }
}

void OnDestroy() {
  if (!DisplayObjectReady) return;
  // Release first: creating overwrites the references it finds.
  ReleaseDisplayObjects();
  DisplayObjectReady = CreateDisplayObject();
}

}  // namespace

void HaltOnBreak() {
  Halt(kExitBreak);
}

void PushKeyByte(uint8_t code) {
  if (code == kCtrlC) HaltOnBreak();
  if (WindowKeyCount < kWindowKeysHeld) WindowKeyBuffer[WindowKeyCount++] = code;
}

void TranslateKeyDown(uint8_t virtualKey) {
  if (virtualKey == win32::VK_CANCEL) HaltOnBreak();
  if (virtualKey >= win32::VK_F1 && virtualKey <= win32::VK_F10) {
    PushKeyByte(0);
    PushKeyByte(static_cast<uint8_t>(0x3B + (virtualKey - win32::VK_F1)));
    return;
  }
  for (const ExtendedKey& key : kExtendedKeys) {
    if (key.virtualKey == virtualKey) {
      PushKeyByte(0);
      PushKeyByte(key.code);
      return;
    }
  }
}

void WaitUntilReactivated() {
  while (!AppActive) {
    win32::MSG message{};
    // A quit message does not end the wait (a second quit signal ends the program).
    win32::GetMessageA(&message, nullptr, 0, 0);
    win32::TranslateMessage(&message);
    win32::DispatchMessageA(&message);
  }
}

win32::LRESULT GraphicsWindowProc(win32::HWND window, win32::UINT message, win32::WPARAM wParam,
                                  win32::LPARAM lParam) {
  switch (message) {
    case win32::WM_NCACTIVATE:
      OnActivation(wParam);
      return 0;
    case win32::WM_SYSKEYUP:
      if (AppActive && wParam == win32::VK_TAB) {
        SaveBothPages();
        AppActive = false;
      }
      return 0;
    case win32::WM_SIZE:
      if (ModeWasSet && PagesLeftAreKept() && wParam == win32::SIZE_RESTORED && AppActive) {
        RestoreBothPages();
      }
      return 0;
    case win32::WM_CHAR:
      PushKeyByte(static_cast<uint8_t>(wParam & 0xFF));
      return 0;
    case win32::WM_KEYDOWN:
      TranslateKeyDown(static_cast<uint8_t>(wParam & 0xFF));
      return 0;
    case win32::WM_CLOSE:
    case win32::WM_MOUSEMOVE:
      return 0;
    case win32::WM_DESTROY:
      OnDestroy();
      return 0;
    case win32::WM_LBUTTONDOWN:
    case win32::WM_LBUTTONUP:
      LeftButtonDown = message == win32::WM_LBUTTONDOWN;
      return 0;
    case win32::WM_RBUTTONDOWN:
    case win32::WM_RBUTTONUP:
      RightButtonDown = message == win32::WM_RBUTTONDOWN;
      return 0;
    case win32::WM_MBUTTONDOWN:
    case win32::WM_MBUTTONUP:
      MiddleButtonDown = message == win32::WM_MBUTTONDOWN;
      return 0;
    default:
      return win32::DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace karn
