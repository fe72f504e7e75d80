// The Windows back end's start-up, exit procedure and text channels.

#include <cstring>

#include "lib/console/back_end.h"
#include "lib/console/win32/break_handler.h"
#include "lib/console/win32/console_handles.h"
#include "lib/console/win32/console_reader.h"
#include "lib/console/win32/console_win32.h"
#include "lib/console/win32/screen_model.h"
#include "lib/runtime/exit_chain.h"
#include "lib/runtime/flavour_mark.h"
#include "lib/runtime/startup.h"
#include "platform/win32/console.h"
#include "platform/win32/console_ctrl.h"
#include "platform/win32/kernel32.h"

// A module of the Win32 flavour (lib/runtime/flavour_mark.h).
[[gnu::used]] static constexpr const char* kFlavourMark = &karn_flavour_win32;

namespace karn {
namespace {

// The exit procedure that was at the head of the chain before the module's own.
ExitProcedure savedExitProcedure = nullptr;

}  // namespace

void ConnectTextFile(TextChannel& channel) {
  std::memset(channel.deviceName, 0, sizeof channel.deviceName);
  std::memcpy(channel.deviceName, "CON", 3);
  channel.oneCharPerRead = true;
  channel.keepHandleOnReopen = true;
  channel.read = ConsoleReadCallback;
  channel.write = StandardWriteCallback;
}

void StartConsoleModule() {
  CursorCopy = CellPosition{0, 0};
  if (!IsConsoleProgram) return;

  // Standard input redirected from a file or a pipe is read as the file it is (line input);
  // keys still come from the console.
  const win32::DWORD inputType = win32::GetFileType(win32::GetStdHandle(win32::STD_INPUT_HANDLE));
  if (inputType != win32::FILE_TYPE_DISK && inputType != win32::FILE_TYPE_PIPE) {
    ConnectTextFile(StandardInput);
  }
  ReopenForReading(StandardInput);
  ConnectTextFile(StandardOutput);
  ReopenForWriting(StandardOutput);
  win32::SetConsoleActiveScreenBuffer(ConsoleOutputHandle());
  ReadScreenSize();
  ReadConsoleAttribute();
  DetectScreenMode();
  ResetWindow();
  win32::SetConsoleMode(ConsoleOutputHandle(),
                        win32::ENABLE_PROCESSED_OUTPUT | win32::ENABLE_WRAP_AT_EOL_OUTPUT);
  win32::DWORD inputMode = 0;
  win32::GetConsoleMode(ConsoleInputHandle(), &inputMode);
  if (inputMode & win32::ENABLE_MOUSE_INPUT) {
    win32::SetConsoleMode(ConsoleInputHandle(), inputMode & ~win32::ENABLE_MOUSE_INPUT);
  }
  StartConsoleInput(KeyboardInput);
  win32::FlushConsoleInputBuffer(ConsoleInputHandle());
  win32::SetConsoleCtrlHandler(OnConsoleBreak, win32::TRUE);
  savedExitProcedure = ExitProcedureSlot;
  ExitProcedureSlot = ConsoleExitProcedure;
}

void ConsoleExitProcedure() {
  int32_t column = 0;
  int32_t row = 0;
  GetCursorCell(column, row);
  KeepCursorCopy = false;
  SetCursorCell(column, row);
  ApplyAttribute();
  win32::SetConsoleCtrlHandler(OnConsoleBreak, win32::FALSE);
  ExitProcedureSlot = savedExitProcedure;
}

// Ordinary output moves the console cursor without the writer knowing: a read starts from
// where the console cursor is.
void PrepareConsoleRead() {
  if (KeepCursorCopy) GetCursorCell(CursorCopy.column, CursorCopy.row);
}

}  // namespace karn
