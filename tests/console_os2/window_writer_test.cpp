/*
 * Writes runs of text into the console window and checks the cells, the cursor and the scrolling
 * that result. Two coordinate systems meet here: VioSetCurPos takes row before column, from zero,
 * on the whole screen, while MoveCursor, GetCursorColumn and GetCursorRow count from one inside
 * the window, column first. The window's corners and CurrentAttribute are globals, so a test sets
 * them before the call that is to use them.
 */
#include <gtest/gtest.h>

#include "lib/console/os2/back_end_state.h"
#include "tests/console_os2/console_fixture.h"

namespace karn::testing {
namespace {

TEST_F(ConsoleOs2Test, RunWrapsAtTheRightEdgeOfTheWindow) {
  CurrentAttribute = 0x1E;
  os2::VioSetCurPos(5, 78, 0);
  Write("abc");
  EXPECT_EQ(At(78, 5), (device::Cell{'a', 0x1E}));
  EXPECT_EQ(At(79, 5), (device::Cell{'b', 0x1E}));
  EXPECT_EQ(At(0, 6), (device::Cell{'c', 0x1E}));
  // The cells just after and just before the run must still be untouched.
  EXPECT_EQ(At(1, 6), device::Cell{});
  EXPECT_EQ(At(77, 5), device::Cell{});
  int column, row;
  Cursor(column, row);
  EXPECT_EQ(column, 1);
  EXPECT_EQ(row, 6);
}

TEST_F(ConsoleOs2Test, BottomRightCellScrollsTheWindowAndLeavesTheCursorAtTheLeftEdge) {
  // Marks the two top rows; after one scroll the S stands where the T was.
  Screen().Put(0, 0, {'T', 7});
  Screen().Put(0, 1, {'S', 7});
  os2::VioSetCurPos(24, 79, 0);
  Write("x");
  EXPECT_EQ(At(0, 0).character, 'S');     // the top line left the window
  EXPECT_EQ(At(79, 23).character, 'x');   // and the written line moved up with the rest
  EXPECT_EQ(At(79, 24), device::Cell{});  // the new bottom line is blank
  int column, row;
  Cursor(column, row);
  EXPECT_EQ(column, 0);
  EXPECT_EQ(row, 24);
}

TEST_F(ConsoleOs2Test, LineFeedOnTheBottomRowScrollsAndKeepsTheColumn) {
  Screen().Put(3, 0, {'T', 7});
  Screen().Put(3, 1, {'S', 7});
  os2::VioSetCurPos(24, 7, 0);
  Write("\n");
  EXPECT_EQ(At(3, 0).character, 'S');
  int column, row;
  Cursor(column, row);
  // A line feed moves down without returning to the left edge; that takes a carriage return.
  EXPECT_EQ(column, 7);
  EXPECT_EQ(row, 24);
}

TEST_F(ConsoleOs2Test, BellRingsWithoutMovingOrWriting) {
  os2::VioSetCurPos(3, 10, 0);
  // Taken after the cursor is placed, so that the comparison covers the bell alone.
  uint64_t before = Screen().Version();
  Write("\a");
  EXPECT_EQ(Terminal().Bells(), 1);
  EXPECT_EQ(Screen().Version(), before);
  int column, row;
  Cursor(column, row);
  EXPECT_EQ(column, 10);
  EXPECT_EQ(row, 3);
}

TEST_F(ConsoleOs2Test, BackspaceStopsAtTheLeftEdgeAndReturnGoesThere) {
  SetWindow(10, 2, 20, 5);
  // Column 10 is the window's left edge but not the screen's, so a backspace that looked at the
  // screen alone would go on to column 9.
  os2::VioSetCurPos(3, 10, 0);
  Write("\b");
  int column, row;
  Cursor(column, row);
  EXPECT_EQ(column, 10);
  Write("ab\b");
  Cursor(column, row);
  // a and b fill columns 10 and 11 and leave the cursor at 12; the backspace brings it to 11.
  EXPECT_EQ(column, 11);
  Write("\r");
  Cursor(column, row);
  EXPECT_EQ(column, 10);
  EXPECT_EQ(row, 3);
}

TEST_F(ConsoleOs2Test, TextStaysInsideASmallerWindow) {
  Fill('.');
  SetWindow(10, 2, 14, 3);  // 5 columns, 2 rows
  MoveCursor(1, 1);
  Write("ABCDEFGHIJKLM");  // 13 characters: two wraps and one scroll
  // Rows 2 and 3 of columns 10..14 after the scroll: "FGHIJ" then "KLM" + blanks.
  EXPECT_EQ(Terminal().RowText(2).substr(8, 9), "..FGHIJ..");
  EXPECT_EQ(Terminal().RowText(3).substr(8, 9), "..KLM  ..");
  EXPECT_EQ(Terminal().RowText(1), std::string(80, '.'));
  EXPECT_EQ(Terminal().RowText(4), std::string(80, '.'));
  // Columns count from one inside the window, so 4 is screen column 13, just after the M.
  EXPECT_EQ(GetCursorColumn(), 4);
  EXPECT_EQ(GetCursorRow(), 2);
}

TEST_F(ConsoleOs2Test, MoveCursorTakesOneBasedWindowCellsAndIgnoresTheRest) {
  MoveCursor(1, 13);
  int column, row;
  Cursor(column, row);
  EXPECT_EQ(column, 0);
  EXPECT_EQ(row, 12);
  // Zero and one past the end for both column and row, then a cell far outside. The cursor must
  // stay where the last accepted move put it.
  const uint8_t ignored[][2] = {{0, 5}, {81, 1}, {5, 0}, {1, 26}, {255, 255}};
  for (const auto& cell : ignored) {
    MoveCursor(cell[0], cell[1]);
    Cursor(column, row);
    EXPECT_EQ(column, 0) << int(cell[0]) << "," << int(cell[1]);
    EXPECT_EQ(row, 12) << int(cell[0]) << "," << int(cell[1]);
  }
  MoveCursor(80, 25);
  Cursor(column, row);
  EXPECT_EQ(column, 79);
  EXPECT_EQ(row, 24);

  SetWindow(10, 2, 20, 5);
  MoveCursor(1, 1);
  Cursor(column, row);
  EXPECT_EQ(column, 10);
  EXPECT_EQ(row, 2);
  MoveCursor(12, 1);  // column 21 lies outside the window
  Cursor(column, row);
  EXPECT_EQ(column, 10);
  EXPECT_EQ(GetCursorColumn(), 1);
  EXPECT_EQ(GetCursorRow(), 1);
}

TEST_F(ConsoleOs2Test, ClearWindowClearsOnlyTheWindowInTheCurrentAttribute) {
  Fill('#', 0x4F);
  SetWindow(10, 2, 20, 5);
  CurrentAttribute = 0x17;
  ClearWindow();
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      // Both corners belong to the window, which makes 11 columns by 4 rows.
      bool inside = column >= 10 && column <= 20 && row >= 2 && row <= 5;
      device::Cell expected = inside ? device::Cell{' ', 0x17} : device::Cell{'#', 0x4F};
      ASSERT_EQ(At(column, row), expected) << column << "," << row;
    }
  }
  int column, row;
  Cursor(column, row);
  // Clearing also puts the cursor in the window's top left cell.
  EXPECT_EQ(column, 10);
  EXPECT_EQ(row, 2);
}

TEST_F(ConsoleOs2Test, HidingTwiceAndRestoringOnceBringsBackTheFirstAttribute) {
  // The attribute 5 is neither 0 nor 1, so getting it back shows that the saved value was restored
  // and not a fixed one.
  os2::VIOCURSORINFO shape{12, 13, 1, 5};
  os2::VioSetCurType(&shape, 0);
  HideTextCursor();
  EXPECT_FALSE(Screen().CursorVisible());
  HideTextCursor();
  // The second call must not save the attribute of the already hidden cursor over the first one,
  // or restoring would leave the cursor hidden.
  EXPECT_EQ(SavedCursorAttribute, 5);
  RestoreTextCursor();
  EXPECT_TRUE(Screen().CursorVisible());
  os2::VIOCURSORINFO now{};
  os2::VioGetCurType(&now, 0);
  EXPECT_EQ(now.attr, 5);
  EXPECT_EQ(now.yStart, 12);
}

TEST_F(ConsoleOs2Test, ConsoleWriteCallbackTakesStandardOutput) {
  MoveCursor(3, 2);
  // Goes through the StandardOutput channel and not the fixture's Write. The cursor ends at column
  // 1 of the next row, so the line end both returns and feeds.
  WriteLine("Hi", Unsigned{42});
  EXPECT_EQ(Terminal().RowText(1).substr(0, 8), "  Hi42  ");
  EXPECT_EQ(GetCursorColumn(), 1);
  EXPECT_EQ(GetCursorRow(), 3);
}

}  // namespace
}  // namespace karn::testing
