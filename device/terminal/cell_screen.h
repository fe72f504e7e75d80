#pragma once
// The cell screen model: what a text-mode program has put on the screen. Each cell holds a
// CP437 character and a PC colour attribute (low 4 bits foreground, high 4 bits background);
// the model also keeps the cursor position and whether the cursor is visible.
//
// Both the OS/2 video services and the Win32 console screen buffer write into this model;
// the presenter sends it to the real terminal. Every change bumps Version(), so a presenter
// knows cheaply whether anything needs to go out.

#include <cstdint>
#include <vector>

namespace device {

struct Cell {
  uint8_t character = ' ';
  uint8_t attribute = 0x07;
  bool operator==(const Cell&) const = default;
};

// Largest screen the model holds in each direction (screen sizes are bytes in the library).
constexpr int kMaxScreenSide = 255;

class CellScreen {
 public:
  // A screen of blanks in attribute 7, cursor at (0, 0) and visible. Sizes are clamped to
  // 1 .. kMaxScreenSide.
  explicit CellScreen(int columns = 80, int rows = 25);

  // Changes the size; every cell becomes a blank in attribute 7 and the cursor is kept
  // inside the new size.
  void Resize(int columns, int rows);

  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  bool Contains(int column, int row) const {
    return column >= 0 && row >= 0 && column < columns_ && row < rows_;
  }

  // A cell outside the screen reads as a blank in attribute 7; writes outside are ignored.
  Cell At(int column, int row) const;
  void Put(int column, int row, Cell cell);

  // Scrolls the inclusive rectangle up by `lines`; the rows that come free at the bottom are
  // filled with `fill`. The rectangle is clipped to the screen; `lines` at or above its
  // height clears it. Nothing happens for an empty rectangle or `lines` <= 0.
  void ScrollUp(int left, int top, int right, int bottom, int lines, Cell fill);

  int CursorColumn() const { return cursorColumn_; }
  int CursorRow() const { return cursorRow_; }
  bool CursorVisible() const { return cursorVisible_; }
  // The position is clamped to the screen.
  void SetCursor(int column, int row);
  void SetCursorVisible(bool visible);

  // Grows by at least one with every change of a cell, the cursor or its visibility.
  uint64_t Version() const { return version_; }

  const std::vector<Cell>& Cells() const { return cells_; }

 private:
  int columns_ = 0;
  int rows_ = 0;
  std::vector<Cell> cells_;
  int cursorColumn_ = 0;
  int cursorRow_ = 0;
  bool cursorVisible_ = true;
  uint64_t version_ = 1;
};

}  // namespace device
