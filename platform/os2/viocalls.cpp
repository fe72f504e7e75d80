#include "platform/os2/viocalls.h"

#include <algorithm>
#include <cstring>

#include "device/terminal/terminal.h"
#include "platform/os2/screen_pacing.h"

namespace os2 {
namespace {

// What the mode record says beyond the screen's size, which is always the terminal's.
UCHAR modeType = VGMT_OTHER;
UCHAR modeColour = COLORS_16;

// The cursor shape of a 16-line character cell; the visibility is the screen's.
VIOCURSORINFO cursorType = {14, 15, 1, 0};

device::CellScreen& Screen() {
  return device::CurrentTerminal().Screen();
}

VIOMODEINFO CurrentMode() {
  const device::CellScreen& screen = Screen();
  VIOMODEINFO mode{};
  mode.cb = sizeof(VIOMODEINFO);
  mode.fbType = modeType;
  mode.color = modeColour;
  mode.col = static_cast<USHORT>(screen.Columns());
  mode.row = static_cast<USHORT>(screen.Rows());
  // Character cells of 9 x 16 pixels, 9 x 14 on a monochrome display.
  mode.hres = static_cast<USHORT>(screen.Columns() * 9);
  mode.vres = static_cast<USHORT>(screen.Rows() * (modeColour == 0 ? 14 : 16));
  return mode;
}

// Copies the bytes after `cb` up to the caller's `cb`.
template <typename Record>
void CopyRecord(const Record& full, Record* out) {
  USHORT cb = out->cb;
  size_t count = std::min<size_t>(cb, sizeof(Record));
  if (count > sizeof(USHORT)) {
    std::memcpy(reinterpret_cast<char*>(out) + sizeof(USHORT),
                reinterpret_cast<const char*>(&full) + sizeof(USHORT), count - sizeof(USHORT));
  }
}

}  // namespace

APIRET16 VioGetMode(VIOMODEINFO* mode, HVIO) {
  if (mode == nullptr || mode->cb < 3) return ERROR_VIO_INVALID_PARMS;
  CopyRecord(CurrentMode(), mode);
  return 0;
}

APIRET16 VioSetMode(const VIOMODEINFO* mode, HVIO) {
  if (mode == nullptr || mode->cb < 8) return ERROR_VIO_INVALID_PARMS;
  const device::CellScreen& screen = Screen();
  if ((mode->fbType & VGMT_GRAPHICS) != 0 || mode->col != screen.Columns() ||
      mode->row != screen.Rows()) {
    return ERROR_VIO_MODE;
  }
  modeType = mode->fbType;
  modeColour = mode->color;
  return 0;
}

APIRET16 VioGetConfig(USHORT configId, VIOCONFIGINFO* config, HVIO) {
  if (config == nullptr || config->cb < 4 || configId > 2) return ERROR_VIO_INVALID_PARMS;
  VIOCONFIGINFO full{};
  full.cb = sizeof(VIOCONFIGINFO);
  full.adapter = DISPLAY_VGA;
  full.display = DISPLAY_VGA;
  full.cbMemory = 256 * 1024;
  CopyRecord(full, config);
  return 0;
}

APIRET16 VioScrollUp(USHORT top, USHORT left, USHORT bottom, USHORT right, USHORT lines,
                     const BYTE* cell, HVIO) {
  device::CellScreen& screen = Screen();
  if (cell == nullptr) return ERROR_VIO_INVALID_PARMS;
  if (top >= screen.Rows() || top > bottom) return ERROR_VIO_ROW;
  if (left >= screen.Columns() || left > right) return ERROR_VIO_COL;
  device::Cell fill{cell[0], cell[1]};
  screen.ScrollUp(left, top, std::min<int>(right, screen.Columns() - 1),
                  std::min<int>(bottom, screen.Rows() - 1), lines, fill);
  ScreenChanged();
  return 0;
}

APIRET16 VioWrtCharStrAtt(const char* text, USHORT length, USHORT row, USHORT column,
                          const BYTE* attribute, HVIO) {
  device::CellScreen& screen = Screen();
  if (row >= screen.Rows()) return ERROR_VIO_ROW;
  if (column >= screen.Columns()) return ERROR_VIO_COL;
  int x = column;
  int y = row;
  for (USHORT i = 0; i < length && y < screen.Rows(); ++i) {
    screen.Put(x, y, device::Cell{static_cast<uint8_t>(text[i]), *attribute});
    if (++x == screen.Columns()) {
      x = 0;
      ++y;
    }
  }
  ScreenChanged();
  return 0;
}

APIRET16 VioWrtTTY(const char* text, USHORT length, HVIO) {
  device::Terminal& terminal = device::CurrentTerminal();
  device::CellScreen& screen = terminal.Screen();
  int x = screen.CursorColumn();
  int y = screen.CursorRow();
  auto newLine = [&] {
    if (++y == screen.Rows()) {
      y = screen.Rows() - 1;
      device::Cell fill{' ', screen.At(x, y).attribute};
      screen.ScrollUp(0, 0, screen.Columns() - 1, screen.Rows() - 1, 1, fill);
    }
  };
  for (USHORT i = 0; i < length; ++i) {
    uint8_t c = static_cast<uint8_t>(text[i]);
    switch (c) {
      case 7:
        screen.SetCursor(x, y);
        terminal.Bell();
        break;
      case 8:
        if (x > 0) --x;
        break;
      case 9:
        x = std::min((x / 8 + 1) * 8, screen.Columns() - 1);
        break;
      case 10:
        newLine();
        break;
      case 13:
        x = 0;
        break;
      default:
        screen.Put(x, y, device::Cell{c, screen.At(x, y).attribute});
        if (++x == screen.Columns()) {
          x = 0;
          newLine();
        }
        break;
    }
  }
  screen.SetCursor(x, y);
  ScreenChanged();
  return 0;
}

APIRET16 VioSetCurPos(USHORT row, USHORT column, HVIO) {
  device::CellScreen& screen = Screen();
  if (row >= screen.Rows()) return ERROR_VIO_ROW;
  if (column >= screen.Columns()) return ERROR_VIO_COL;
  screen.SetCursor(column, row);
  ScreenChanged();
  return 0;
}

APIRET16 VioGetCurPos(USHORT* row, USHORT* column, HVIO) {
  const device::CellScreen& screen = Screen();
  *row = static_cast<USHORT>(screen.CursorRow());
  *column = static_cast<USHORT>(screen.CursorColumn());
  return 0;
}

APIRET16 VioReadCellStr(char* buffer, USHORT* length, USHORT row, USHORT column, HVIO) {
  const device::CellScreen& screen = Screen();
  if (row >= screen.Rows()) return ERROR_VIO_ROW;
  if (column >= screen.Columns()) return ERROR_VIO_COL;
  size_t first = static_cast<size_t>(row) * static_cast<size_t>(screen.Columns()) + column;
  size_t available = (screen.Cells().size() - first) * 2;
  USHORT count = static_cast<USHORT>(std::min<size_t>(*length, available));
  for (USHORT i = 0; i < count; ++i) {
    const device::Cell& cell = screen.Cells()[first + i / 2];
    buffer[i] = static_cast<char>(i % 2 == 0 ? cell.character : cell.attribute);
  }
  *length = count;
  return 0;
}

APIRET16 VioGetCurType(VIOCURSORINFO* cursor, HVIO) {
  *cursor = cursorType;
  bool visible = Screen().CursorVisible();
  if (!visible) cursor->attr = kCursorHidden;
  if (visible && cursor->attr == kCursorHidden) cursor->attr = 0;
  return 0;
}

APIRET16 VioSetCurType(const VIOCURSORINFO* cursor, HVIO) {
  cursorType = *cursor;
  Screen().SetCursorVisible(cursor->attr != kCursorHidden);
  ScreenChanged();
  return 0;
}

}  // namespace os2
