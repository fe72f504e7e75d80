// The Windows back end's screen model and WriteToWindow on a fake console.

#include <gtest/gtest.h>

#include <ostream>

#include "lib/console/win32/screen_model.h"
#include "tests/console_win32/console_fixture.h"

namespace karn::testing {
namespace {

using WindowWriter = ScreenFixture;

std::string Blanks(size_t n) {
  return std::string(n, ' ');
}

TEST_F(WindowWriter, RunStopsBeforeTheRightEdgeWhichIsWrittenAloneThenWraps) {
  // From column 78 'a' goes to 78, 'b' to 79, the edge, and 'c' to column 0 of the next row, which
  // leaves the cursor in column 1.
  PlaceAt(78, 5);
  Write("abc");
  EXPECT_EQ(Row(5), Blanks(78) + "ab");
  EXPECT_EQ(Row(6), "c" + Blanks(79));
  // A blank row 7 shows that the wrap moved down one row and not two.
  EXPECT_EQ(Row(7), Blanks(80));
  // The module's own copy of the cursor and the console's cursor are checked apart, as both must
  // end in the same cell.
  EXPECT_EQ(CursorCopy.column, 1);
  EXPECT_EQ(CursorCopy.row, 6);
  EXPECT_EQ(console_.CursorColumn(), 1);
  EXPECT_EQ(console_.CursorRow(), 6);
}

TEST_F(WindowWriter, TextStaysInsideANarrowWindowAndScrollsOnlyIt) {
  // Dots outside the window make a stray write or a scroll of too many cells visible. The loop
  // below then blanks the inside, 10 columns by 3 rows, cell by cell.
  FillScreen('.');
  SetWindow(10, 2, 19, 4);
  for (int row = 2; row <= 4; ++row) {
    for (int column = 10; column <= 19; ++column) console_.Put(column, row, device::Cell{' ', 7});
  }
  PlaceAt(10, 2);
  // 25 letters fill two rows of 10 and half of the third, so the cursor stands in column 15 of row
  // 4.
  Write("ABCDEFGHIJKLMNOPQRSTUVWXY");
  EXPECT_EQ(Row(1), std::string(80, '.'));
  EXPECT_EQ(Row(2), std::string(10, '.') + "ABCDEFGHIJ" + std::string(60, '.'));
  EXPECT_EQ(Row(3), std::string(10, '.') + "KLMNOPQRST" + std::string(60, '.'));
  EXPECT_EQ(Row(4), std::string(10, '.') + "UVWXY     " + std::string(60, '.'));
  EXPECT_EQ(Row(5), std::string(80, '.'));

  // "01234" takes columns 15 to 19. After the scroll "56789!" takes 10 to 15 of the bottom row, so
  // the cursor ends in column 16.
  Write("0123456789!");  // fills row 4, wraps past the bottom: the window scrolls once
  EXPECT_EQ(Row(1), std::string(80, '.'));
  EXPECT_EQ(Row(2), std::string(10, '.') + "KLMNOPQRST" + std::string(60, '.'));
  EXPECT_EQ(Row(3), std::string(10, '.') + "UVWXY01234" + std::string(60, '.'));
  EXPECT_EQ(Row(4), std::string(10, '.') + "56789!    " + std::string(60, '.'));
  EXPECT_EQ(Row(5), std::string(80, '.'));
  EXPECT_EQ(CursorCopy.column, 16);
  EXPECT_EQ(CursorCopy.row, 4);
}

TEST_F(WindowWriter, LineFeedOnTheBottomRowScrollsAndKeepsTheColumn) {
  // An attribute other than the 7 of the cells put below, so that the row cleared by the scroll
  // can be told from a moved one.
  CurrentAttribute = 0x1E;
  ApplyAttribute();
  // Marks rows 0 to 24 with 'A' to 'Y' in column 0. After one scroll row 0 shows 'B' and row 23
  // shows 'Y'.
  for (int row = 0; row < 25; ++row)
    console_.Put(0, row, device::Cell{static_cast<uint8_t>('A' + row), 7});
  PlaceAt(5, 24);
  Write("\n");
  EXPECT_EQ(Row(0)[0], 'B');
  EXPECT_EQ(Row(23)[0], 'Y');
  EXPECT_EQ(Row(24), Blanks(80));
  EXPECT_EQ(console_.At(0, 24).attribute, 0x1E);
  EXPECT_EQ(CursorCopy.column, 5);
  EXPECT_EQ(CursorCopy.row, 24);

  PlaceAt(5, 10);  // above the bottom a line feed only moves down
  Write("\n");
  // Still 'B': the second line feed scrolled nothing.
  EXPECT_EQ(Row(0)[0], 'B');
  EXPECT_EQ(CursorCopy.column, 5);
  EXPECT_EQ(CursorCopy.row, 11);
}

TEST_F(WindowWriter, BackspaceStopsAtTheLeftEdgeAndCarriageReturnGoesToIt) {
  // The left edge is the window's column 10, not column 0 of the screen.
  SetWindow(10, 0, 79, 24);
  PlaceAt(10, 3);
  Write("\b");
  EXPECT_EQ(CursorCopy.column, 10);
  // "xy" fills columns 10 and 11, and the backspace steps from 12 to 11 without erasing. The 'z'
  // below then replaces the 'y', which gives "xz".
  Write("xy\b");
  EXPECT_EQ(CursorCopy.column, 11);
  EXPECT_EQ(console_.CursorColumn(), 11);
  Write("z\r");
  EXPECT_EQ(Row(3), Blanks(10) + "xz" + Blanks(68));
  EXPECT_EQ(CursorCopy.column, 10);
  EXPECT_EQ(CursorCopy.row, 3);
  EXPECT_EQ(console_.CursorColumn(), 10);
}

TEST_F(WindowWriter, WithoutTheCursorCopyStartsFromTheConsoleCursor) {
  // Leaves the copy at a cell other than the one set below: text written from it would land in row
  // 0 instead of row 9.
  PlaceAt(0, 0);
  KeepCursorCopy = false;
  SetCursorCell(7, 9);
  Write("hi");
  EXPECT_EQ(Row(9), Blanks(7) + "hi" + Blanks(71));
  // Write brings the copy up to date even though it did not start from it.
  EXPECT_EQ(CursorCopy.column, 9);
  EXPECT_EQ(CursorCopy.row, 9);
}

TEST_F(WindowWriter, ScrollTextWindowUpMovesOnlyTheWindowAndFillsItsBottomLine) {
  FillScreen('.');
  SetWindow(2, 1, 5, 3);
  const char* lines[] = {"AAAA", "BBBB", "CCCC"};
  for (int row = 1; row <= 3; ++row) {
    for (int column = 2; column <= 5; ++column) {
      // Rows 1 to 3 and columns 2 to 5 of the window are taken back to indexes from 0 into the
      // three strings.
      console_.Put(column, row, device::Cell{static_cast<uint8_t>(lines[row - 1][column - 2]), 7});
    }
  }
  CurrentAttribute = 0x42;
  ApplyAttribute();
  ScrollTextWindowUp();
  EXPECT_EQ(Row(0).substr(0, 8), "........");
  EXPECT_EQ(Row(1).substr(0, 8), "..BBBB..");
  EXPECT_EQ(Row(2).substr(0, 8), "..CCCC..");
  EXPECT_EQ(Row(3).substr(0, 8), "..    ..");
  EXPECT_EQ(Row(4).substr(0, 8), "........");
  // Column 3 lies inside the cleared line and takes the current attribute. Column 1 of the same
  // row is left of the window and keeps its 7.
  EXPECT_EQ(console_.At(3, 3).attribute, 0x42);
  EXPECT_EQ(console_.At(1, 3).attribute, 7);
}

// One console buffer size and what must come of it. In these cases the low byte of the mode is 1
// for 40 columns and 3 for wider screens, and 0x100 is added when the height is not 25.
struct ScreenCase {
  int columns, rows;
  uint16_t mode;
  uint8_t screenColumns, screenRows;
  // Row in the high byte, column in the low byte, both counted from 0: 0x184F is row 24, column
  // 79.
  uint16_t bottomRight;
};

// 80x25: the console buffer's size, in the test's name and in its failure messages.
void PrintTo(const ScreenCase& c, std::ostream* os) {
  *os << c.columns << "x" << c.rows;
}

class ScreenSize : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenSize, GivesModeWordAndWindow) {
  const ScreenCase& c = GetParam();
  win32::FakeConsole console(c.columns, c.rows);
  StartRuntime();
  win32::InstallConsoleDevice(&console);
  ReadScreenSize();
  DetectScreenMode();
  ResetWindow();
  // The console is a local of this test, so the device is taken out before it is destroyed. The
  // checks below read only the module's globals.
  win32::InstallConsoleDevice(nullptr);
  EXPECT_EQ(ScreenMode, c.mode);
  EXPECT_EQ(ScreenColumns, c.screenColumns);
  EXPECT_EQ(ScreenRows, c.screenRows);
  EXPECT_EQ(WindowTopLeft, 0);
  EXPECT_EQ(WindowBottomRight, c.bottomRight);
}

// The last case works out as 300 = 0x12C, whose low byte 0x2C is 44 rows, so the last row is 43,
// or 0x2B.
INSTANTIATE_TEST_SUITE_P(Buffers, ScreenSize,
                         ::testing::Values(ScreenCase{40, 25, 0x001, 40, 25, 0x1827},
                                           ScreenCase{80, 25, 0x003, 80, 25, 0x184F},
                                           ScreenCase{80, 50, 0x103, 80, 50, 0x314F},
                                           ScreenCase{40, 26, 0x101, 40, 26, 0x1927},
                                           ScreenCase{132, 60, 0x103, 132, 60, 0x3B83},
                                           // Only the low 8 bits of the height: rows 0 to 43.
                                           ScreenCase{80, 300, 0x103, 80, 44, 0x2B4F}));

}  // namespace
}  // namespace karn::testing
