/*
 * Checks how the console module derives its mode number, window and attributes from the screen,
 * and how the video services behave at the screen's edges. The results land in globals such as
 * ScreenMode, ScreenModeInfo and WindowBottomRight, which the tests read after the call. Where the
 * starting state matters, a test plants distinctive cells or values first, so that a call that did
 * nothing would fail.
 */
#include <gtest/gtest.h>

#include "lib/console/os2/back_end_state.h"
#include "tests/console_os2/console_fixture.h"

namespace karn::testing {
namespace {

TEST_F(ConsoleOs2Test, ScreenModeFollowsTheVideoMode) {
  struct ModeCase {
    int columns, rows;
    uint8_t type, colour;
    uint16_t mode;
  };
  // In these cases 40 colour columns give 1 and 80 give 3, a disabled burst takes one off, and
  // type 0 gives 7. The 50-row and 60-row screens add 0x100, so 80 x 50 in colour is 0x103.
  const ModeCase cases[] = {
      {40, 25, os2::VGMT_OTHER, os2::COLORS_16, 1},
      {40, 25, os2::VGMT_OTHER | os2::VGMT_DISABLEBURST, os2::COLORS_16, 0},
      {80, 25, os2::VGMT_OTHER, os2::COLORS_16, 3},
      {80, 25, os2::VGMT_OTHER | os2::VGMT_DISABLEBURST, os2::COLORS_16, 2},
      {80, 50, os2::VGMT_OTHER, os2::COLORS_16, 0x103},
      {80, 25, 0, 0, 7},
      {132, 60, 0, 0, 0x107},
  };
  for (const ModeCase& c : cases) {
    SetUpScreen(c.columns, c.rows);
    // This has to follow SetUpScreen, which sets the colour text mode itself. The module has
    // already started by then, hence the explicit ReadScreenMode.
    SetMode(c.type, c.colour);
    ReadScreenMode();
    EXPECT_EQ(ScreenMode, c.mode) << c.columns << "x" << c.rows << " type " << int(c.type);
    EXPECT_EQ(ScreenModeInfo.col, c.columns);
    EXPECT_EQ(ScreenModeInfo.row, c.rows);
  }
}

TEST_F(ConsoleOs2Test, StartUpTakesTheWindowAndAttributeFromTheScreen) {
  // Built by hand and not with SetUpScreen, because the cursor and the cell under it must be in
  // place before the module starts.
  terminal_ = std::make_unique<device::FakeTerminal>(100, 30);
  device::InstallTerminal(terminal_.get());
  Screen().SetCursor(3, 2);
  Screen().Put(3, 2, {'x', 0x9E});
  StartConsoleModule();
  // The attribute comes from the cell under the cursor with its top bit cleared: 0x9E becomes
  // 0x1E.
  EXPECT_EQ(StartupAttribute, 0x1E);
  EXPECT_EQ(CurrentAttribute, 0x1E);
  EXPECT_EQ(WindowTopLeft, 0);
  EXPECT_EQ(WindowBottomRight, 29 * 256 + 99);
  EXPECT_EQ(StandardOutput.write, ConsoleWriteCallback);
  EXPECT_EQ(StandardInput.read, ConsoleReadCallback);
  EXPECT_TRUE(StandardInput.oneCharPerRead);
  EXPECT_EQ(StandardOutput.handle, 1u);
  EXPECT_EQ(StandardOutput.mode, ChannelMode::Output);
  EXPECT_EQ(StandardInput.mode, ChannelMode::Input);
}

TEST_F(ConsoleOs2Test, SetTextModeClearsTheScreenInTheStartupAttribute) {
  Fill('#', 0x4F);
  StartupAttribute = 0x1F;
  CurrentAttribute = 0x70;
  // Moves the window's corner to column 3, row 2, so that the return to 0 can be seen.
  WindowTopLeft = 0x0203;
  SetTextMode(3);
  EXPECT_EQ(CurrentAttribute, 0x1F);
  EXPECT_EQ(WindowTopLeft, 0);
  EXPECT_EQ(WindowBottomRight, 24 * 256 + 79);
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      ASSERT_EQ(At(column, row), (device::Cell{' ', 0x1F})) << column << "," << row;
    }
  }
}

TEST_F(ConsoleOs2Test, ModeOfAnotherSizeIsRefusedAndTheRecordShowsTheScreen) {
  SetTextMode(0x103);  // 80 x 50 on a VGA; this screen is 80 x 25
  EXPECT_EQ(ScreenModeInfo.row, 25);
  EXPECT_EQ(ScreenModeInfo.col, 80);
  os2::VIOMODEINFO graphics{};
  graphics.cb = sizeof graphics;
  os2::VioGetMode(&graphics, 0);
  // The rest of the record is the screen's current mode, so the graphics bit is what gets it
  // refused.
  graphics.fbType = os2::VGMT_OTHER | os2::VGMT_GRAPHICS;
  EXPECT_EQ(os2::VioSetMode(&graphics, 0), os2::ERROR_VIO_MODE);
}

TEST_F(ConsoleOs2Test, ReadCellStringStopsAtTheEndOfTheScreen) {
  Screen().Put(79, 24, {'z', 0x21});
  char cells[8] = {};
  // In: the room in bytes. Out: the bytes stored. From the last cell of the screen just one cell
  // is left, so 8 becomes 2, a character and its attribute.
  os2::USHORT length = sizeof cells;
  EXPECT_EQ(os2::VioReadCellStr(cells, &length, 24, 79, 0), 0);
  EXPECT_EQ(length, 2);
  EXPECT_EQ(cells[0], 'z');
  EXPECT_EQ(cells[1], 0x21);
  EXPECT_EQ(os2::VioReadCellStr(cells, &length, 25, 0, 0), os2::ERROR_VIO_ROW);
}

}  // namespace
}  // namespace karn::testing

namespace karn::testing {
namespace {

TEST_F(ConsoleOs2Test, TeletypeWriteMovesWrapsScrollsAndRings) {
  Screen().Put(0, 0, {'T', 0x07});
  Screen().Put(78, 24, {' ', 0x1E});
  os2::VioSetCurPos(24, 77, 0);
  const char text[] =
      "ab\a"
      "c\b\tX";
  // The length leaves out the NUL that ends the literal.
  EXPECT_EQ(os2::VioWrtTTY(text, sizeof text - 1, 0), 0);
  // a at (77, 24), b at (78, 24) in that cell's attribute; the bell rings in place;
  // c at (79, 24) wraps: the screen scrolls and the cursor goes to (0, 24); the backspace
  // stops at the left edge; the tab goes to column 8, where X lands.
  EXPECT_EQ(Terminal().Bells(), 1);
  // Written on row 24, but found on row 23 because the wrap after c scrolled the screen up by one
  // line.
  EXPECT_EQ(At(77, 23).character, 'a');
  EXPECT_EQ(At(78, 23), (device::Cell{'b', 0x1E}));
  EXPECT_EQ(At(79, 23).character, 'c');
  EXPECT_NE(At(0, 0).character, 'T');
  EXPECT_EQ(At(8, 24).character, 'X');
  int column, row;
  Cursor(column, row);
  // X went to column 8 and the cursor stands one to its right.
  EXPECT_EQ(column, 9);
  EXPECT_EQ(row, 24);
}

}  // namespace
}  // namespace karn::testing
