#pragma once
// user32: window classes and windows, the thread's message queue, the system pointer, system
// metrics and the message box, as the graphics library and the console use them.
//
// One thread (the program's main thread) owns the windows and their queue. Messages that the
// system sends (creation, activation, destruction, the mode changes of DirectDraw) reach the
// window procedure synchronously, inside the call that causes them; input reaches the queue
// from the display device while the thread is inside a message call.

#include <cstdint>

#include "platform/win32/types.h"

namespace win32 {

using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using ATOM = WORD;

using HINSTANCE = void*;
using HICON = void*;
using HCURSOR = void*;
using HBRUSH = void*;
using HMENU = void*;

using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

struct POINT {
  LONG x;
  LONG y;
};

struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};

// Messages.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_DISPLAYCHANGE = 0x007E;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_NCACTIVATE = 0x0086;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;

// The lParam of a message that carries two words (a position, a size): the low word first.
constexpr LPARAM MAKELPARAM(WORD low, WORD high) {
  return static_cast<LPARAM>((uint32_t{high} << 16) | low);
}

// The lParam of a key message: the bit set while Alt is held.
constexpr LPARAM KEY_ALT_HELD = LPARAM{1} << 29;

// WM_SIZE kinds.
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;

// WM_ACTIVATE states.
constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;

// Mouse message key state (wParam).
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

// Virtual keys (letters and digits are their upper-case ASCII codes). They are the keyboard
// table's (device/keyboard/pc_keys.def): user32_keys.cpp checks every one against it.
constexpr BYTE VK_CANCEL = 0x03;
constexpr BYTE VK_BACK = 0x08;
constexpr BYTE VK_CLEAR = 0x0C;
constexpr BYTE VK_TAB = 0x09;
constexpr BYTE VK_RETURN = 0x0D;
constexpr BYTE VK_SHIFT = 0x10;
constexpr BYTE VK_CONTROL = 0x11;
constexpr BYTE VK_MENU = 0x12;
constexpr BYTE VK_PAUSE = 0x13;
constexpr BYTE VK_CAPITAL = 0x14;
constexpr BYTE VK_ESCAPE = 0x1B;
constexpr BYTE VK_SPACE = 0x20;
constexpr BYTE VK_PRIOR = 0x21;
constexpr BYTE VK_NEXT = 0x22;
constexpr BYTE VK_END = 0x23;
constexpr BYTE VK_HOME = 0x24;
constexpr BYTE VK_LEFT = 0x25;
constexpr BYTE VK_UP = 0x26;
constexpr BYTE VK_RIGHT = 0x27;
constexpr BYTE VK_DOWN = 0x28;
constexpr BYTE VK_SNAPSHOT = 0x2C;
constexpr BYTE VK_INSERT = 0x2D;
constexpr BYTE VK_DELETE = 0x2E;
constexpr BYTE VK_LWIN = 0x5B;
constexpr BYTE VK_RWIN = 0x5C;
constexpr BYTE VK_NUMPAD0 = 0x60;
constexpr BYTE VK_MULTIPLY = 0x6A;
constexpr BYTE VK_ADD = 0x6B;
constexpr BYTE VK_SUBTRACT = 0x6D;
constexpr BYTE VK_DECIMAL = 0x6E;
constexpr BYTE VK_DIVIDE = 0x6F;
constexpr BYTE VK_F1 = 0x70;
constexpr BYTE VK_F4 = 0x73;
constexpr BYTE VK_F10 = 0x79;
constexpr BYTE VK_F11 = 0x7A;
constexpr BYTE VK_F12 = 0x7B;
constexpr BYTE VK_NUMLOCK = 0x90;
constexpr BYTE VK_SCROLL = 0x91;
constexpr BYTE VK_OEM_1 = 0xBA;       // ; :
constexpr BYTE VK_OEM_PLUS = 0xBB;    // = +
constexpr BYTE VK_OEM_COMMA = 0xBC;   // , <
constexpr BYTE VK_OEM_MINUS = 0xBD;   // - _
constexpr BYTE VK_OEM_PERIOD = 0xBE;  // . >
constexpr BYTE VK_OEM_2 = 0xBF;       // / ?
constexpr BYTE VK_OEM_3 = 0xC0;       // ` ~
constexpr BYTE VK_OEM_4 = 0xDB;       // [ {
constexpr BYTE VK_OEM_5 = 0xDC;       // \ |
constexpr BYTE VK_OEM_6 = 0xDD;       // ] }
constexpr BYTE VK_OEM_7 = 0xDE;       // ' "
constexpr BYTE VK_ABNT_C1 = 0xC1;     // Brazilian / ?
constexpr BYTE VK_OEM_102 = 0xE2;     // the 102nd key
constexpr BYTE VK_APPS = 0x5D;        // Menu

// Class styles, window styles, ShowWindow commands.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;

// PeekMessageA options.
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

// GetSystemMetrics indices.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CMOUSEBUTTONS = 43;

// System resources for LoadIconA and LoadCursorA (passed as the name).
inline const LPCSTR IDI_APPLICATION = reinterpret_cast<LPCSTR>(uintptr_t{32512});
inline const LPCSTR IDC_ARROW = reinterpret_cast<LPCSTR>(uintptr_t{32512});

// Window classes and windows.
ATOM RegisterClassA(const WNDCLASSA* windowClass);
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     void* param);
BOOL ShowWindow(HWND window, int command);
// The window procedure receives WM_DESTROY before the call returns.
BOOL DestroyWindow(HWND window);
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The thread's message queue. window nullptr and filters 0 take every message of the thread.
BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT remove);
// Waits for a message; FALSE for WM_QUIT, TRUE for any other.
BOOL GetMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax);
// Returns once the queue holds a message that the thread has not yet seen.
BOOL WaitMessage();
// Posts WM_CHAR (or WM_SYSCHAR) for a key-down that makes a character.
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessageA(const MSG* message);
void PostQuitMessage(int exitCode);

// The system pointer: display count, position in screen (mode) pixels, confinement.
int ShowCursor(BOOL show);
BOOL GetCursorPos(POINT* point);
// FALSE, and the pointer where it was, where the host does not let a program move it
// (Wayland).
BOOL SetCursorPos(int x, int y);
// nullptr removes the confinement.
BOOL ClipCursor(const RECT* rect);

int GetSystemMetrics(int index);

// Writes "caption: text" to the host's error stream, then, when a window system is in use,
// shows the message in a dialog over the screen (leaving the full-screen window first) and
// waits until it is dismissed; answers IDOK. Usable from a fault handler.
int MessageBoxExA(HWND owner, LPCSTR text, LPCSTR caption, UINT type, WORD language);

// The exit code of a program ended from outside, as the run-time library's break ends it.
constexpr int kExitBreak = 255;

// A quit requested from outside (SIGINT, SIGTERM, SIGHUP): posts WM_QUIT (exit code
// kExitBreak); a second request, whether that WM_QUIT was read or not, ends the process at
// once with kExitBreak, the display and the terminal given back. Async-signal-safe.
void RequestQuitFromSignal();

// Makes RequestQuitFromSignal the handler of SIGINT, SIGTERM and SIGHUP (windowed programs).
void InstallQuitSignals();
// Holds those signals off the calling thread (a process on its way out).
void HoldQuitSignals();

}  // namespace win32
