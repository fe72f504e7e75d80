// The Win32 console screen buffer services on a fake console.

#include <gtest/gtest.h>

#include <string>

#include "lib/console/win32/console_reader.h"
#include "platform/win32/console.h"
#include "platform/win32/console_device.h"
#include "platform/win32/fake_console.h"
#include "platform/win32/handles.h"
#include "platform/win32/kernel32.h"

namespace karn::testing {
namespace {

using namespace win32;

// Runs the console screen buffer services against a fake console of 10 columns and 4 rows. The
// fixture installs the fake as the console device, the tests call the services through the
// standard handles, and the results are read back from the fake's cells and counters or through
// the services themselves. Covered are control characters, wrapping, scrolling, modes, and the
// refusal of handles that are no console's. Installing the device comes first in each test, since
// the services reach the fake only through it.
class ConsoleServices : public ::testing::Test {
 protected:
  void SetUp() override { InstallConsoleDevice(&console_); }
  // Runs before the fixture's members are destroyed, so the services are not left with a pointer
  // to a console_ that is gone.
  void TearDown() override { InstallConsoleDevice(nullptr); }

  HANDLE Out() { return GetStdHandle(STD_OUTPUT_HANDLE); }
  // Writes through the service and demands that all bytes are reported as written, control
  // characters included, although these may fill no cell.
  void Put(const std::string& text) {
    DWORD written = 0;
    ASSERT_TRUE(
        WriteConsoleA(Out(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr));
    EXPECT_EQ(written, text.size());
  }
  void MoveTo(int column, int row) {
    ASSERT_TRUE(SetConsoleCursorPosition(
        Out(), COORD{static_cast<SHORT>(column), static_cast<SHORT>(row)}));
  }
  std::string Row(int row) { return console_.RowText(row); }
  // Asks the service, not the fake, so the cursor checks cover GetConsoleScreenBufferInfo as well.
  COORD Cursor() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(Out(), &info);
    return info.dwCursorPosition;
  }

  // Small enough to fill a line or reach the bottom with a short text. Expected rows are always
  // ten characters long, blanks included.
  FakeConsole console_{10, 4};
};

TEST_F(ConsoleServices, ProcessedOutputMovesOnControlCharacters) {
  // The tab goes from column 2 to the stop at column 8, where the c lands.
  Put("ab\tc");
  EXPECT_EQ(Row(0), "ab      c ");
  // Neither CR nor backspace erases: X goes to column 0, the backspace steps back onto it, and Y
  // replaces it.
  Put("\rX\bY");
  EXPECT_EQ(Row(0), "Yb      c ");
  Put("\b\b\n");  // backspace stops at column 0; LF starts the next line
  EXPECT_EQ(Cursor().X, 0);
  EXPECT_EQ(Cursor().Y, 1);
  Put("q\a");
  EXPECT_EQ(console_.Bells(), 1);
  EXPECT_EQ(Cursor().X, 1);
  EXPECT_EQ(Row(1), "q         ");
}

TEST_F(ConsoleServices, FillingTheLastColumnMovesTheCursorToTheNextLine) {
  // The tenth character moves the cursor on at once, without waiting for an eleventh.
  Put("0123456789");
  EXPECT_EQ(Cursor().X, 0);
  EXPECT_EQ(Cursor().Y, 1);
  EXPECT_EQ(Row(0), "0123456789");
  Put("A");
  EXPECT_EQ(Row(1), "A         ");
  EXPECT_EQ(Cursor().X, 1);
  EXPECT_EQ(Cursor().Y, 1);

  MoveTo(9, 2);
  Put("B");
  EXPECT_EQ(Cursor().X, 0);
  EXPECT_EQ(Cursor().Y, 3);
  MoveTo(3, 2);
  Put("C");
  EXPECT_EQ(Row(2), "   C     B");
  // Filling the last column of row 2 only moved the cursor into row 3; it wrote nothing there.
  EXPECT_EQ(Row(3), "          ");
  // A tab that reaches the last column ends at the start of the next line.
  MoveTo(9, 0);
  // The next tab stop, 16, lies beyond the 10 columns. The tab blanks the cell it passes, so the 9
  // in the last column is gone, and D replaces the A of the next line.
  Put("\tD");
  EXPECT_EQ(Row(0), "012345678 ");
  EXPECT_EQ(Row(1), "D         ");
}

TEST_F(ConsoleServices, WritingPastTheBottomRightScrollsTheBuffer) {
  SetConsoleTextAttribute(Out(), 0x1F);
  Put("top");
  MoveTo(9, 3);
  // The x fills the last cell of the buffer, which scrolls all rows up by one: x ends in row 2,
  // and y starts the new row 3.
  Put("xy");
  EXPECT_EQ(Row(0), "          ");  // "top" went up and out
  EXPECT_EQ(Row(2), "         x");
  EXPECT_EQ(Row(3), "y         ");
  // No character was written to this cell, so its attribute shows that the new row is filled with
  // the current one.
  EXPECT_EQ(console_.At(5, 3).attribute, 0x1F);
}

// A flush drops what a console holds; input from a pipe or a file is no console's and stays.
TEST_F(ConsoleServices, FlushDropsConsoleInputOnly) {
  struct Case {
    const char* input;
    bool isConsole;
    BOOL answer;
    size_t recordsLeft;
  };
  const Case cases[] = {
      {.input = "console", .isConsole = true, .answer = TRUE, .recordsLeft = 0},
      {.input = "pipe", .isConsole = false, .answer = FALSE, .recordsLeft = 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    console_.SetInputIsConsole(c.isConsole);
    console_.PushText("ab");  // a key-down and a key-up record each
    ASSERT_EQ(console_.PendingRecords(), 4u);
    EXPECT_EQ(FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE)), c.answer);
    EXPECT_EQ(console_.PendingRecords(), c.recordsLeft);
    // Empties the fake directly, because the service leaves the pipe's 4 records in place; left
    // there, they would upset the count of a case added after it.
    console_.FlushInput();
  }
}

// Output to a pipe or a file is no console: no screen buffer service takes the standard
// handles, and the screen stays as it was.
TEST_F(ConsoleServices, WithoutAConsoleOnTheOutputTheScreenBufferServicesFail) {
  console_.SetOutputIsConsole(false);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  // Starts at 1 so that the 0 expected below must come from the failing WriteConsoleA.
  DWORD written = 1;
  DWORD mode = 0;
  const CHAR_INFO fill{};
  const SMALL_RECT scroll{0, 0, 9, 3};
  for (HANDLE handle : {Out(), GetStdHandle(STD_ERROR_HANDLE)}) {
    EXPECT_FALSE(SetConsoleActiveScreenBuffer(handle));
    EXPECT_FALSE(GetConsoleScreenBufferInfo(handle, &info));
    EXPECT_FALSE(SetConsoleTextAttribute(handle, 0x1F));
    EXPECT_FALSE(SetConsoleCursorPosition(handle, COORD{1, 1}));
    EXPECT_FALSE(GetConsoleMode(handle, &mode));
    EXPECT_FALSE(SetConsoleMode(handle, 0));
    EXPECT_FALSE(WriteConsoleA(handle, "ab", 2, &written, nullptr));
    EXPECT_EQ(written, 0u);
    // Would move the whole buffer up by one row if the handle were accepted.
    EXPECT_FALSE(ScrollConsoleScreenBufferA(handle, &scroll, nullptr, COORD{0, -1}, &fill));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
  EXPECT_EQ(Row(0), "          ");
  EXPECT_EQ(console_.CursorColumn(), 0);
  // The refused SetConsoleActiveScreenBuffer must not have attached console output to the file
  // object either.
  EXPECT_EQ(HandleAs<FileObject>(Out())->consoleWrite, nullptr);
  // The input is still the console's.
  EXPECT_TRUE(GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode));
}

TEST_F(ConsoleServices, WithoutWrapTheLastColumnIsOverwritten) {
  ASSERT_TRUE(SetConsoleMode(Out(), ENABLE_PROCESSED_OUTPUT));
  MoveTo(8, 0);
  // a takes column 8, b column 9, and c replaces b because the cursor stays in the last column.
  Put("abc");
  EXPECT_EQ(Row(0), "        ac");
  EXPECT_EQ(Row(1), "          ");
}

TEST_F(ConsoleServices, UnprocessedOutputShowsControlCharacters) {
  // Leaves out ENABLE_PROCESSED_OUTPUT, so the line feed is stored in a cell like a letter and the
  // cursor ends at column 3 of the same row.
  ASSERT_TRUE(SetConsoleMode(Out(), ENABLE_WRAP_AT_EOL_OUTPUT));
  Put("a\nb");
  EXPECT_EQ(Row(0), "a\nb       ");
  EXPECT_EQ(Cursor().X, 3);
}

TEST_F(ConsoleServices, ScrollMovesTheRectangleFillsWhatItLeftAndKeepsToTheClip) {
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 10; ++column) {
      // Gives each of the 40 cells its own value, from 'a' (97) to 0x88 (136), so a moved cell
      // shows where it came from.
      console_.Put(column, row, device::Cell{static_cast<uint8_t>('a' + row * 10 + column), 7});
    }
  }
  // Rows 1-3 of columns 1-3 move to (4, 0); column 6 is outside the clip.
  SMALL_RECT scroll{1, 1, 3, 3};
  SMALL_RECT clip{0, 0, 5, 3};
  CHAR_INFO fill{};
  fill.Char.AsciiChar = '*';
  fill.Attributes = 0x70;
  // The rectangle moves 3 columns right and 1 row up. Of l, m, n in row 1, l and m land in columns
  // 4 and 5 of row 0; n would land in column 6, outside the clip, so the g there stays. The cells
  // left behind get the fill character and attribute.
  ASSERT_TRUE(ScrollConsoleScreenBufferA(Out(), &scroll, &clip, COORD{4, 0}, &fill));
  EXPECT_EQ(Row(0), "abcdlmghij");
  EXPECT_EQ(Row(1), "k***vwqrst");
  EXPECT_EQ(Row(2), "u***\x80\x81{|}~");
  EXPECT_EQ(Row(3), "\x7f***\x83\x84\x85\x86\x87\x88");
  EXPECT_EQ(console_.At(2, 2).attribute, 0x70);
}

TEST_F(ConsoleServices, RefusesOtherHandlesAndCellsOutsideTheBuffer) {
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  DWORD written = 7;
  EXPECT_FALSE(WriteConsoleA(in, "x", 1, &written, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(written, 0u);
  // Column 10 is the first one outside, as columns run from 0 to 9.
  EXPECT_FALSE(SetConsoleCursorPosition(Out(), COORD{10, 0}));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(SetConsoleCursorPosition(Out(), COORD{-1, 0}));
  EXPECT_EQ(Cursor().X, 0);
}

TEST_F(ConsoleServices, ModesStartAsAConsoleHasThemAndMouseInputReachesTheDevice) {
  DWORD mode = 0;
  ASSERT_TRUE(GetConsoleMode(Out(), &mode));
  EXPECT_EQ(mode, ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT);
  ASSERT_TRUE(GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode));
  EXPECT_EQ(mode & ENABLE_MOUSE_INPUT, 0u);
  EXPECT_FALSE(console_.MouseInput());
  ASSERT_TRUE(SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), mode | ENABLE_MOUSE_INPUT));
  EXPECT_TRUE(console_.MouseInput());
  // mode still holds the value read before, without the mouse flag, so this restores the first
  // state.
  ASSERT_TRUE(SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), mode));
  EXPECT_FALSE(console_.MouseInput());
}

TEST_F(ConsoleServices, WriteFileIsConsoleOutputOnceTheBufferIsActive) {
  FileObject* output = HandleAs<FileObject>(Out());
  ASSERT_NE(output, nullptr);
  EXPECT_EQ(output->consoleWrite, nullptr);
  ASSERT_TRUE(SetConsoleActiveScreenBuffer(Out()));
  DWORD written = 0;
  // WriteFile reaches the screen through consoleWrite, which was null until the buffer was made
  // active. The 8 bytes include CR and LF, which are processed as with WriteConsoleA.
  ASSERT_TRUE(WriteFile(Out(), "one\r\ntwo", 8, &written, nullptr));
  EXPECT_EQ(written, 8u);
  EXPECT_EQ(Row(0), "one       ");
  EXPECT_EQ(Row(1), "two       ");
  InstallConsoleDevice(&console_);  // starting over detaches the standard output again
  EXPECT_EQ(output->consoleWrite, nullptr);
}

}  // namespace
}  // namespace karn::testing
