/*
 * Supplies the three calls placed in ThreadMessageQueue, which work through one shared message:
 * PeekAny removes the next message into it, and TranslateAndDispatch then passes on that same one.
 */
#include "lib/graph/message_pump.h"

#include "lib/console/win32/window_messages.h"
#include "platform/win32/kernel32.h"
#include "platform/win32/user32.h"

namespace karn {
namespace {

win32::MSG peeked = {};
char programPath[4096] = {};

PeekedMessage PeekAny() {
  if (!win32::PeekMessageA(&peeked, nullptr, 0, 0, win32::PM_REMOVE)) return PeekedMessage::None;
  return peeked.message == win32::WM_QUIT ? PeekedMessage::Quit : PeekedMessage::Other;
}

void TranslateAndDispatch() {
  win32::TranslateMessage(&peeked);
  win32::DispatchMessageA(&peeked);
}

void Wait() {
  win32::WaitMessage();
}

}  // namespace

void InstallMessagePump() {
  ThreadMessageQueue = WindowMessageQueue{PeekAny, TranslateAndDispatch, Wait};
}

void RecordProgramPath() {
  win32::GetModuleFileNameA(nullptr, programPath, sizeof programPath);
}

// Points into the static buffer, which is empty until RecordProgramPath has run.
const char* ProgramPath() {
  return programPath;
}

}  // namespace karn
