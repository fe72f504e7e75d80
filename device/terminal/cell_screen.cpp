#include "device/terminal/cell_screen.h"

#include <algorithm>

namespace device {
namespace {

int ClampSide(int side) {
  return std::clamp(side, 1, kMaxScreenSide);
}

}  // namespace

CellScreen::CellScreen(int columns, int rows) {
  Resize(columns, rows);
}

void CellScreen::Resize(int columns, int rows) {
  columns_ = ClampSide(columns);
  rows_ = ClampSide(rows);
  cells_.assign(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), Cell{});
  cursorColumn_ = std::min(cursorColumn_, columns_ - 1);
  cursorRow_ = std::min(cursorRow_, rows_ - 1);
  ++version_;
}

Cell CellScreen::At(int column, int row) const {
  if (!Contains(column, row)) return Cell{};
  return cells_[static_cast<size_t>(row) * static_cast<size_t>(columns_) +
                static_cast<size_t>(column)];
}

void CellScreen::Put(int column, int row, Cell cell) {
  if (!Contains(column, row)) return;
  Cell& slot = cells_[static_cast<size_t>(row) * static_cast<size_t>(columns_) +
                      static_cast<size_t>(column)];
  if (slot == cell) return;
  slot = cell;
  ++version_;
}

void CellScreen::ScrollUp(int left, int top, int right, int bottom, int lines, Cell fill) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, columns_ - 1);
  bottom = std::min(bottom, rows_ - 1);
  if (left > right || top > bottom || lines <= 0) return;
  int height = bottom - top + 1;
  if (lines > height) lines = height;
  for (int row = top; row <= bottom; ++row) {
    int source = row + lines;
    for (int column = left; column <= right; ++column) {
      Put(column, row, source <= bottom ? At(column, source) : fill);
    }
  }
}

void CellScreen::SetCursor(int column, int row) {
  column = std::clamp(column, 0, columns_ - 1);
  row = std::clamp(row, 0, rows_ - 1);
  if (column == cursorColumn_ && row == cursorRow_) return;
  cursorColumn_ = column;
  cursorRow_ = row;
  ++version_;
}

void CellScreen::SetCursorVisible(bool visible) {
  if (visible == cursorVisible_) return;
  cursorVisible_ = visible;
  ++version_;
}

}  // namespace device
