/*
 * Scripts whole lines of keys, reads them back through the standard input channel and compares the
 * returned text with the echo on the screen. The keys are pushed before the read, including the
 * Enter or Ctrl+Z that ends the line. The last test calls the read callback directly, with small
 * buffers, to see what stays in InputLine between requests.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/console_os2/console_fixture.h"

namespace karn::testing {
namespace {

// Reads one line from the standard input channel, as a program does.
std::string ReadOneLine() {
  std::string line;
  EXPECT_TRUE(ReadLine(line));
  return line;
}

TEST_F(ConsoleOs2Test, LineEditorHandsOutTheEditedLine) {
  MoveCursor(1, 3);
  Terminal().PushBytes(
      "ab\x7f"
      "c\r");
  EXPECT_EQ(ReadOneLine(), "ac");
  // The echo: "ab", rubbed out to "a", then "c"; Enter moved to the next line.
  EXPECT_EQ(Terminal().RowText(2).substr(0, 4), "ac  ");
  EXPECT_EQ(GetCursorRow(), 4);
  EXPECT_EQ(GetCursorColumn(), 1);
}

TEST_F(ConsoleOs2Test, EscErasesTheLineAndExtendedKeysAreIgnored) {
  Terminal().PushBytes("abc\x1b");
  // Up, x, F1, Ctrl+A, y and a line feed: the extended keys and the control character leave
  // nothing in the line, and the line feed ends it.
  Terminal().PushBytes("\x1b[Ax\x1bOP\x01y\n");
  EXPECT_EQ(ReadOneLine(), "xy");
  EXPECT_EQ(Terminal().RowText(0).substr(0, 4), "xy  ");
}

TEST_F(ConsoleOs2Test, BackspaceOnAnEmptyLineEchoesNothing) {
  MoveCursor(5, 1);
  // The editor starts at column 5 with blank cells to its left, so a backspace echoed by mistake
  // would put the q further left than the fifth cell.
  Terminal().PushBytes("\x7f\x7fq\r");
  EXPECT_EQ(ReadOneLine(), "q");
  EXPECT_EQ(Terminal().RowText(0).substr(0, 6), "    q ");
}

TEST_F(ConsoleOs2Test, TheTwoHundredFiftyFourthCharacterIsIgnored) {
  // The b and c find the line full at 253 characters and are dropped, yet the Enter after them
  // still ends the line.
  Terminal().PushBytes(std::string(253, 'a') + "bc\r");
  std::string line = ReadOneLine();
  EXPECT_EQ(line, std::string(253, 'a'));
}

TEST_F(ConsoleOs2Test, CtrlZEndsTheLineOnlyWhenAskedTo) {
  Terminal().PushBytes(
      "a\x1a"
      "b\r");
  EXPECT_EQ(ReadOneLine(), "ab");
  EndLineOnCtrlZ = true;
  Terminal().PushBytes("c\x1a");
  EXPECT_EQ(ReadOneLine(), "c");
}

TEST_F(ConsoleOs2Test, ReadCallbackHandsOutTheLineAcrossRequests) {
  Terminal().PushBytes("hey\r");
  char buffer[8] = {};
  uint32_t delivered = 0;
  EXPECT_EQ(ConsoleReadCallback(StandardInput, buffer, 2, delivered), 0u);
  EXPECT_EQ(std::string(buffer, delivered), "he");
  EXPECT_EQ(InputLine.length, 3);  // "y" CR LF wait for the next request
  Terminal().PushBytes("ok\r");
  EXPECT_EQ(ConsoleReadCallback(StandardInput, buffer, 5, delivered), 0u);
  // The request for 5 bytes takes the 3 left over and then reads a new line for the other 2, so
  // the CR LF of "ok" stays behind.
  EXPECT_EQ(std::string(buffer, delivered), "y\r\nok");
  EXPECT_EQ(std::string(InputLine.characters, InputLine.length), "\r\n");
}

}  // namespace
}  // namespace karn::testing
