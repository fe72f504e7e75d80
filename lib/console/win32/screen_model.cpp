// The Windows back end's screen model: size, mode word, text window, attribute, cursor.

#include "lib/console/win32/screen_model.h"
#include "lib/console/win32/console_handles.h"
#include "lib/console/win32/console_win32.h"
#include "platform/win32/console.h"

namespace karn {

uint16_t ScreenMode = 0;
uint16_t WindowTopLeft = 0;
uint16_t WindowBottomRight = 0;
uint8_t CurrentAttribute = 0;
uint8_t ScreenColumns = 0;
uint8_t ScreenRows = 0;
uint8_t AppliedAttribute = 7;
CellPosition CursorCopy;
bool KeepCursorCopy = true;

namespace {

win32::CONSOLE_SCREEN_BUFFER_INFO BufferInfo() {
  // Zeroed first, so a query that fails without writing gives a size, attribute and cursor of 0
  // instead of stray stack values.
  win32::CONSOLE_SCREEN_BUFFER_INFO info{};
  win32::GetConsoleScreenBufferInfo(ConsoleOutputHandle(), &info);
  return info;
}

}  // namespace

void ApplyAttribute() {
  AppliedAttribute = CurrentAttribute;
  win32::SetConsoleTextAttribute(ConsoleOutputHandle(), AppliedAttribute);
}

void ReadConsoleAttribute() {
  // Only the low byte, which holds the foreground and background colour bits, is kept; applying it
  // at once makes AppliedAttribute agree with it.
  CurrentAttribute = static_cast<uint8_t>(BufferInfo().wAttributes & 0xFF);
  ApplyAttribute();
}

void ReadScreenSize() {
  win32::CONSOLE_SCREEN_BUFFER_INFO info = BufferInfo();
  ScreenColumns = static_cast<uint8_t>(info.dwSize.X & 0xFF);
  ScreenRows = static_cast<uint8_t>(info.dwSize.Y & 0xFF);
}

void DetectScreenMode() {
  win32::CONSOLE_SCREEN_BUFFER_INFO info = BufferInfo();
  // Judged on the buffer's own size, not on the byte-wide ScreenRows: 80 by 50 gives 3 + 0x100 =
  // 0x103, and 300 rows still count as above 25.
  ScreenMode = static_cast<uint16_t>(info.dwSize.X) == 40 ? 1 : 3;
  if (info.dwSize.Y > 25) ScreenMode = static_cast<uint16_t>(ScreenMode + 0x100);
}

void ResetWindow() {
  WindowTopLeft = 0;
  // Row in the high byte, column in the low byte, both 0-based: 80 by 25 gives 24 * 256 + 79 =
  // 0x184F. ReadScreenSize has to run first.
  WindowBottomRight = static_cast<uint16_t>((ScreenRows - 1) * 256 + (ScreenColumns - 1));
}

void SetCursorCell(int32_t column, int32_t row) {
  win32::SetConsoleCursorPosition(
      ConsoleOutputHandle(),
      win32::COORD{static_cast<win32::SHORT>(column), static_cast<win32::SHORT>(row)});
}

void GetCursorCell(int32_t& column, int32_t& row) {
  win32::CONSOLE_SCREEN_BUFFER_INFO info = BufferInfo();
  column = info.dwCursorPosition.X;
  row = info.dwCursorPosition.Y;
}

}  // namespace karn
