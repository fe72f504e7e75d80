// The OS/2 back end's output: every character placed by the writer itself with the video
// services, inside the text window.

#include "lib/console/os2/back_end_state.h"
#include "lib/console/os2/console_os2.h"
#include "platform/os2/viocalls.h"

namespace karn {

uint16_t SavedCursorAttribute = 0;

namespace {

void ScrollWindow(os2::USHORT lines) {
  const os2::BYTE blank[2] = {' ', CurrentAttribute};
  os2::VioScrollUp(WindowTop(), WindowLeft(), WindowBottom(), WindowRight(), lines, blank, 0);
}

}  // namespace

void ScrollTextWindowUp() {
  ScrollWindow(1);
}

void WriteToWindow(uint32_t count, const char* text) {
  const int left = WindowLeft();
  const int right = WindowRight();
  const int bottom = WindowBottom();
  for (uint32_t i = 0; i < count; ++i) {
    char c = text[i];
    os2::USHORT row = 0;
    os2::USHORT column = 0;
    os2::VioGetCurPos(&row, &column, 0);
    switch (c) {
      case '\n':
        if (row < bottom) {
          ++row;
        } else {
          ScrollTextWindowUp();
        }
        break;
      case '\r':
        column = static_cast<os2::USHORT>(left);
        break;
      case '\b':
        if (column > left) --column;
        break;
      case '\a':
        os2::VioWrtTTY(&c, 1, 0);
        break;
      default:
        os2::VioWrtCharStrAtt(&c, 1, row, column, &CurrentAttribute, 0);
        ++column;
        if (column > right) {
          column = static_cast<os2::USHORT>(left);
          ++row;
        }
        if (row > bottom) {
          ScrollTextWindowUp();
          row = static_cast<os2::USHORT>(bottom);
        }
        break;
    }
    os2::VioSetCurPos(row, column, 0);
  }
}

uint32_t ConsoleWriteCallback(TextChannel& /*channel*/, const char* source, uint32_t count,
                              uint32_t& written) {
  WriteToWindow(count, source);
  written = count;
  return 0;
}

void MoveCursor(uint8_t column, uint8_t row) {
  if (column == 0 || row == 0) return;
  column = static_cast<uint8_t>(column + WindowLeft() - 1);
  row = static_cast<uint8_t>(row + WindowTop() - 1);
  if (column > WindowRight() || row > WindowBottom()) return;
  os2::VioSetCurPos(row, column, 0);
}

uint8_t GetCursorColumn() {
  os2::USHORT row = 0;
  os2::USHORT column = 0;
  os2::VioGetCurPos(&row, &column, 0);
  return static_cast<uint8_t>(column - WindowLeft() + 1);
}

uint8_t GetCursorRow() {
  os2::USHORT row = 0;
  os2::USHORT column = 0;
  os2::VioGetCurPos(&row, &column, 0);
  return static_cast<uint8_t>(row - WindowTop() + 1);
}

void ClearWindow() {
  ScrollWindow(static_cast<os2::USHORT>(WindowBottom() - WindowTop() + 1));
  MoveCursor(1, 1);
}

void HideTextCursor() {
  os2::VIOCURSORINFO cursor{};
  os2::VioGetCurType(&cursor, 0);
  if (cursor.attr != os2::kCursorHidden) SavedCursorAttribute = cursor.attr;
  cursor.attr = os2::kCursorHidden;
  os2::VioSetCurType(&cursor, 0);
}

void RestoreTextCursor() {
  os2::VIOCURSORINFO cursor{};
  os2::VioGetCurType(&cursor, 0);
  cursor.attr = SavedCursorAttribute;
  os2::VioSetCurType(&cursor, 0);
}

}  // namespace karn
