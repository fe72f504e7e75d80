#pragma once
// A stand-in for user32 in the graphics library's own tests: windows and a message queue
// that the test scripts, with every call recorded. DispatchMessageA and the messages that
// DestroyWindow sends reach the registered window procedure; DefWindowProcA answers
// kDefaultAnswer and records the message.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/win32/user32.h"

namespace karn::test {

constexpr win32::LRESULT kDefaultAnswer = 0x5A5A;

struct User32StandIn {
  // Messages GetMessageA and PeekMessageA take, first in, first out.
  std::deque<win32::MSG> queue;
  // Runs inside every GetMessageA before it takes a message: code that runs while the
  // program waits in a nested message loop.
  std::function<void()> onGetMessage;
  // Runs when PeekMessageA finds the queue empty for the first time after a GetCursorPos:
  // once per pass of a loop that reads the pointer and then empties the queue. Messages it
  // queues are taken by the same PeekMessageA.
  std::function<void()> onPassEnd;
  bool pointerReadSinceLastPassEnd = false;
  // For a loop that does not read the pointer (no mouse): every empty queue ends a pass.
  bool passEndsAtEveryEmptyPeek = false;
  // One line per call, e.g. "CreateWindowExA(8, KARN_GRAPH, /path, 80000000, 0, 0, 640, 480)".
  std::vector<std::string> calls;
  // Messages DefWindowProcA received, as "message wParam".
  std::vector<std::string> passedOn;
  win32::POINT cursor{0, 0};
  int mouseButtons = 3;
  int screenWidth = 640;
  int screenHeight = 480;
  int cursorCount = 0;  // the display count ShowCursor keeps
  bool failRegisterClass = false;
  bool failCreateWindow = false;
  win32::WNDPROC procedure = nullptr;  // of the class registered last
  std::string windowTitle;
  int windowsAlive = 0;
};

// The stand-in's state, fresh for each test (Reset).
User32StandIn& StandIn();
void ResetStandIn();

// A message of the queue for the window the stand-in made last.
win32::MSG Message(win32::UINT message, win32::WPARAM wParam = 0, win32::LPARAM lParam = 0);

}  // namespace karn::test
