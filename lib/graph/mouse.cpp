/*
 * Serves mouse queries and commands from one of two sources: the system cursor and the window
 * procedure's button flags, or the values kept by the console reader. StartMouse has to run first,
 * because the queries return 0 or false while MouseButtonCount is 0.
 */
#include "lib/graph/mouse.h"

#include "lib/console/win32/console_reader.h"
#include "lib/console/win32/console_win32.h"
#include "lib/console/win32/window_keys.h"
#include "lib/graph/window_procedure.h"
#include "platform/win32/console.h"
#include "platform/win32/kernel32.h"
#include "platform/win32/user32.h"

namespace karn {

uint32_t MouseButtonCount = 0;

namespace {

// The point is in screen coordinates, not relative to a window or viewport.
win32::POINT CursorPosition() {
  win32::POINT point{0, 0};
  win32::GetCursorPos(&point);
  return point;
}

}  // namespace

void ResetMouseState() {
  MouseButtonCount = 0;
}

void StartMouse() {
  if (GraphicsActive) {
    MouseButtonCount = static_cast<uint32_t>(win32::GetSystemMetrics(win32::SM_CMOUSEBUTTONS));
    return;
  }
  // Starting from 0 makes a query that writes nothing count as no mouse.
  win32::DWORD buttons = 0;
  win32::GetNumberOfConsoleMouseButtons(&buttons);
  MouseButtonCount = buttons;
  if (MouseButtonCount == 0) return;
  StartConsoleInput(MouseInput);
  win32::HANDLE input = win32::GetStdHandle(win32::STD_INPUT_HANDLE);
  win32::DWORD mode = 0;
  win32::GetConsoleMode(input, &mode);
  // The flag is added to the mode just read, so the console's other input flags stay on.
  win32::SetConsoleMode(input, mode | win32::ENABLE_MOUSE_INPUT);
}

void StopMouse() {
  if (!GraphicsActive) StopConsoleInput(MouseInput);
}

int32_t ReadMouseX() {
  if (MouseButtonCount == 0) return 0;
  return GraphicsActive ? CursorPosition().x : ConsoleMouseX.load();
}

int32_t ReadMouseY() {
  if (MouseButtonCount == 0) return 0;
  return GraphicsActive ? CursorPosition().y : ConsoleMouseY.load();
}

bool IsLeftButtonDown() {
  if (MouseButtonCount == 0) return false;
  return GraphicsActive ? LeftButtonDown : ConsoleLeftDown.load();
}

bool IsRightButtonDown() {
  if (MouseButtonCount == 0) return false;
  return GraphicsActive ? RightButtonDown : ConsoleRightDown.load();
}

void MoveMouseTo(int32_t x, int32_t y) {
  if (GraphicsActive) win32::SetCursorPos(x, y);
}

void ConfineMouse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (!GraphicsActive) return;
  const win32::RECT rect{left, top, right, bottom};
  win32::ClipCursor(&rect);
}

void HideMousePointer() {
  // ShowCursor lowers a display counter, so every call here needs its own matching show before the
  // pointer reappears.
  if (GraphicsActive) win32::ShowCursor(win32::FALSE);
}

}  // namespace karn
