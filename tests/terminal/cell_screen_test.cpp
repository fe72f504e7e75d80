#include "device/terminal/cell_screen.h"

#include <gtest/gtest.h>

namespace karn::testing {
namespace {

using namespace device;

TEST(CellScreen, SizeIsClampedToWhatTheLibraryCanAddress) {
  CellScreen screen(300, 0);
  EXPECT_EQ(screen.Columns(), 255);
  EXPECT_EQ(screen.Rows(), 1);
  screen.Resize(80, 25);
  screen.SetCursor(100, -3);
  EXPECT_EQ(screen.CursorColumn(), 79);
  EXPECT_EQ(screen.CursorRow(), 0);
}

TEST(CellScreen, OutsideCellsReadBlankAndIgnoreWrites) {
  CellScreen screen(4, 3);
  uint64_t version = screen.Version();
  screen.Put(4, 0, {'x', 0x1F});
  screen.Put(-1, 2, {'x', 0x1F});
  screen.Put(0, 3, {'x', 0x1F});
  EXPECT_EQ(screen.Version(), version);
  EXPECT_EQ(screen.At(9, 9), Cell{});
  screen.Put(0, 0, Cell{});  // the same as before: no change
  EXPECT_EQ(screen.Version(), version);
  screen.Put(0, 0, {'y', 0x07});
  EXPECT_GT(screen.Version(), version);
}

TEST(CellScreen, ScrollUpMovesOnlyTheRectangleAndFillsItsBottom) {
  CellScreen screen(5, 4);
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 5; ++column) {
      screen.Put(column, row, {static_cast<uint8_t>('a' + row * 5 + column), 0x07});
    }
  }
  screen.ScrollUp(1, 1, 3, 3, 1, {'.', 0x70});
  const char* expected[] = {"abcde", "flmnj", "kqrso", "p...t"};
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 5; ++column) {
      EXPECT_EQ(screen.At(column, row).character, expected[row][column]) << column << "," << row;
    }
  }
  EXPECT_EQ(screen.At(2, 3).attribute, 0x70);
  screen.ScrollUp(0, 0, 100, 100, 0xFFFF, {' ', 0x07});  // clipped, and cleared
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 5; ++column) EXPECT_EQ(screen.At(column, row), Cell{});
  }
}

}  // namespace
}  // namespace karn::testing
