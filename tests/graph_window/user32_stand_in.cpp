/*
 * Plays the part of user32 on one shared state that a test scripts beforehand and inspects
 * afterwards. Registering a class stores its window procedure; dispatching a message or destroying
 * a window then calls that procedure directly, on the same thread. Peeking and getting take
 * messages from the scripted queue, and their hooks let a test add more at the moment the program
 * looks for them. The state outlives a test, so ResetStandIn has to run between tests.
 */
#include "tests/graph_window/user32_stand_in.h"

#include <cstdio>
#include <cstdlib>

namespace karn::test {
namespace {

User32StandIn state;
int nextWindow = 1;
// The handle that Message puts into scripted messages. DestroyWindow does not clear it.
win32::HWND lastWindow = nullptr;

void Log(const char* format, auto... arguments) {
  // A longer line is cut to 511 characters.
  char line[512];
  std::snprintf(line, sizeof line, format, arguments...);
  state.calls.push_back(line);
}

}  // namespace

User32StandIn& StandIn() {
  return state;
}

void ResetStandIn() {
  // This also drops the hooks and the window procedure. Restarting the numbering below keeps the
  // handles in logged lines the same from test to test.
  state = User32StandIn{};
  lastWindow = nullptr;
  nextWindow = 1;
}

win32::MSG Message(win32::UINT message, win32::WPARAM wParam, win32::LPARAM lParam) {
  // The handle is read when the message is built, so a message made before the window exists
  // carries a null handle.
  return win32::MSG{lastWindow, message, wParam, lParam, 0, {0, 0}};
}

}  // namespace karn::test

namespace win32 {

using karn::test::Log;
using karn::test::state;

ATOM RegisterClassA(const WNDCLASSA* windowClass) {
  Log("RegisterClassA(%u, %s, icon %s, cursor %s, brush %s, menu %s)", windowClass->style,
      windowClass->lpszClassName, windowClass->hIcon ? "set" : "none",
      windowClass->hCursor ? "set" : "none", windowClass->hbrBackground ? "set" : "none",
      windowClass->lpszMenuName ? "set" : "none");
  // The attempt is already logged, so a scripted failure still shows in the calls; the procedure
  // stored before is kept.
  if (state.failRegisterClass) return 0;
  state.procedure = windowClass->lpfnWndProc;
  return 0xC001;
}

HICON LoadIconA(HINSTANCE, LPCSTR name) {
  // Compares the pointer itself: the system icon names are small integers cast to pointers and
  // must not be read as strings.
  return name == IDI_APPLICATION ? reinterpret_cast<HICON>(uintptr_t{0x1C0}) : nullptr;
}

HCURSOR LoadCursorA(HINSTANCE, LPCSTR name) {
  return name == IDC_ARROW ? reinterpret_cast<HCURSOR>(uintptr_t{0xC0}) : nullptr;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND, HMENU, HINSTANCE, void*) {
  Log("CreateWindowExA(%x, %s, %x, %d, %d, %d, %d)", exStyle, className, style, x, y, width,
      height);
  if (state.failCreateWindow) return nullptr;
  state.windowTitle = windowName;
  ++state.windowsAlive;
  // Handles count up from 1, so a created window never gets the null that stands for failure.
  karn::test::lastWindow = reinterpret_cast<HWND>(uintptr_t(karn::test::nextWindow++));
  return karn::test::lastWindow;
}

BOOL ShowWindow(HWND window, int command) {
  Log("ShowWindow(%p, %d)", window, command);
  return TRUE;
}

BOOL DestroyWindow(HWND window) {
  Log("DestroyWindow(%p)", window);
  if (window == nullptr) return FALSE;
  --state.windowsAlive;
  // Sent before the call returns, so a quit message posted in answer is already queued when the
  // caller goes on. A class must have been registered by then.
  state.procedure(window, WM_DESTROY, 0, 0);
  return TRUE;
}

LRESULT DefWindowProcA(HWND, UINT message, WPARAM wParam, LPARAM) {
  char line[64];
  std::snprintf(line, sizeof line, "%x %lx", message, static_cast<unsigned long>(wParam));
  state.passedOn.push_back(line);
  return karn::test::kDefaultAnswer;
}

BOOL PeekMessageA(MSG* message, HWND, UINT, UINT, UINT remove) {
  // The hook runs only on an empty queue. The flag is cleared first, so a pointer read made by the
  // hook itself counts towards the next pass.
  if (state.queue.empty() && state.onPassEnd &&
      (state.pointerReadSinceLastPassEnd || state.passEndsAtEveryEmptyPeek)) {
    state.pointerReadSinceLastPassEnd = false;
    state.onPassEnd();
  }
  // Checked again because the hook may have queued something.
  if (state.queue.empty()) return FALSE;
  *message = state.queue.front();
  // Without PM_REMOVE the message stays and the next peek finds it again.
  if (remove == PM_REMOVE) state.queue.pop_front();
  return TRUE;
}

BOOL GetMessageA(MSG* message, HWND, UINT, UINT) {
  if (state.onGetMessage) state.onGetMessage();
  if (state.queue.empty()) {
    // The script ended while the program still waits: nothing would ever come.
    std::fprintf(stderr, "GetMessageA: the scripted queue is empty\n");
    // Ends the run at once, where the real call would block for ever.
    std::abort();
  }
  *message = state.queue.front();
  state.queue.pop_front();
  Log("GetMessageA -> %x", message->message);
  // FALSE for WM_QUIT is what ends an ordinary message loop.
  return message->message == WM_QUIT ? FALSE : TRUE;
}

BOOL WaitMessage() {
  Log("WaitMessage");
  // Returns at once, since nothing else could wake the test; the logged line shows that the
  // program meant to wait.
  return TRUE;
}

BOOL TranslateMessage(const MSG*) {
  // No character messages are derived from key-downs here, so a script has to queue its own
  // WM_CHAR.
  return FALSE;
}

LRESULT DispatchMessageA(const MSG* message) {
  if (message->message == WM_QUIT || state.procedure == nullptr) return 0;
  return state.procedure(message->hwnd, message->message, message->wParam, message->lParam);
}

void PostQuitMessage(int) {
  state.queue.push_back(MSG{nullptr, WM_QUIT, 0, 0, 0, {0, 0}});
}

int ShowCursor(BOOL show) {
  state.cursorCount += show ? 1 : -1;
  Log("ShowCursor(%d)", show);
  return state.cursorCount;
}

BOOL GetCursorPos(POINT* point) {
  state.pointerReadSinceLastPassEnd = true;
  *point = state.cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  Log("SetCursorPos(%d, %d)", x, y);
  state.cursor = POINT{x, y};
  return TRUE;
}

BOOL ClipCursor(const RECT* rect) {
  if (rect == nullptr) {
    Log("ClipCursor(none)");
  } else {
    // The rectangle is only recorded; SetCursorPos does not keep the pointer inside it.
    Log("ClipCursor(%d, %d, %d, %d)", rect->left, rect->top, rect->right, rect->bottom);
  }
  return TRUE;
}

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
      return state.screenWidth;
    case SM_CYSCREEN:
      return state.screenHeight;
    case SM_CMOUSEBUTTONS:
      return state.mouseButtons;
    default:
      return 0;
  }
}

}  // namespace win32
