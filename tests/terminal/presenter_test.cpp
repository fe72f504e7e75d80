#include "device/terminal/presenter.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "device/charset/cp437.h"

namespace karn::testing {
namespace {

using namespace device;

std::string Frame(Presenter& presenter, const CellScreen& screen) {
  std::string out;
  presenter.AppendFrame(screen, out);
  return out;
}

TEST(Presenter, AttributesBecomeSgrColoursInAnsiOrderBrightWithoutBold) {
  struct Case {
    uint8_t attribute;
    const char* sgr;
  };
  const Case cases[] = {
      {0x07, "\x1b[37;40m"},   // light grey on black
      {0x01, "\x1b[34;40m"},   // PC blue is ANSI 4
      {0x04, "\x1b[31;40m"},   // PC red is ANSI 1
      {0x03, "\x1b[36;40m"},   // cyan
      {0x06, "\x1b[33;40m"},   // brown is ANSI yellow
      {0x1E, "\x1b[93;44m"},   // yellow on blue
      {0x4F, "\x1b[97;41m"},   // white on red
      {0xC0, "\x1b[30;101m"},  // black on bright red
      {0x78, "\x1b[90;47m"},   // dark grey on light grey
      {0xFD, "\x1b[95;107m"},  // bright magenta on white
      {0xF5, "\x1b[35;107m"},  // magenta on white
  };
  for (const Case& c : cases) {
    std::string out;
    AppendAttributeSgr(out, c.attribute);
    EXPECT_EQ(out, c.sgr) << std::hex << int(c.attribute);
    EXPECT_EQ(out.find(";1m"), std::string::npos);
  }
}

TEST(Presenter, FirstFrameRepaintsEveryCellAndLaterFramesOnlyChanges) {
  CellScreen screen(10, 3);
  screen.SetCursorVisible(false);
  Presenter presenter;
  EXPECT_EQ(Frame(presenter, screen),
            "\x1b[?25l\x1b[1;1H\x1b[37;40m          \x1b[2;1H          \x1b[3;1H          ");

  EXPECT_EQ(Frame(presenter, screen), "");  // nothing changed

  screen.Put(4, 1, {'x', 0x07});
  EXPECT_EQ(Frame(presenter, screen), "\x1b[2;5Hx");

  screen.Put(4, 1, {'y', 0x1E});
  EXPECT_EQ(Frame(presenter, screen), "\x1b[2;5H\x1b[93;44my");

  // Writing a cell back to what is shown sends nothing.
  screen.Put(0, 0, {'q', 0x1E});
  screen.Put(0, 0, {' ', 0x07});
  EXPECT_EQ(Frame(presenter, screen), "");
}

TEST(Presenter, ShortUnchangedStretchesAreRewrittenLongOnesJumped) {
  CellScreen screen(40, 2);
  screen.SetCursorVisible(false);
  Presenter presenter;
  Frame(presenter, screen);
  screen.Put(2, 0, {'a', 0x07});
  screen.Put(5, 0, {'b', 0x07});   // two unchanged cells between: rewritten
  screen.Put(20, 0, {'c', 0x07});  // far away: a jump
  EXPECT_EQ(Frame(presenter, screen), "\x1b[1;3Ha  b\x1b[1;21Hc");
}

TEST(Presenter, CharactersGoOutAsTheirCp437GlyphsNeverAsControlBytes) {
  CellScreen screen(16, 16);
  for (int c = 0; c < 256; ++c) screen.Put(c % 16, c / 16, {static_cast<uint8_t>(c), 0x07});
  Presenter presenter;
  std::string frame = Frame(presenter, screen);
  for (size_t i = 0; i < frame.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(frame[i]);
    ASSERT_TRUE(b >= 0x20 || b == 0x1b) << "control byte " << int(b) << " at " << i;
  }
  EXPECT_NE(frame.find("\xe2\x95\x94"), std::string::npos);  // 0xC9: box corner
  EXPECT_NE(frame.find("\xe2\x98\xba"), std::string::npos);  // 0x01: smiley
  EXPECT_NE(frame.find("\xe2\x80\xa2"), std::string::npos);  // 0x07: bullet, not a bell
  EXPECT_NE(frame.find("\xe2\x96\x88"), std::string::npos);  // 0xDB: full block
  EXPECT_NE(frame.find("\xc3\xa9"), std::string::npos);      // 0x82: e acute
}

TEST(Presenter, CursorIsHiddenBeforeDrawingAndShownAtItsCellAfter) {
  CellScreen screen(10, 3);
  Presenter presenter;
  screen.SetCursorVisible(false);
  std::string frame = Frame(presenter, screen);
  EXPECT_EQ(frame.rfind("\x1b[?25l", 0), 0u);
  screen.SetCursorVisible(true);
  screen.SetCursor(3, 2);
  EXPECT_EQ(Frame(presenter, screen), "\x1b[3;4H\x1b[?25h");
  screen.SetCursor(4, 2);
  EXPECT_EQ(Frame(presenter, screen), "\x1b[3;5H");
}

TEST(Presenter, InvalidateRepaintsEverything) {
  CellScreen screen(4, 2);
  Presenter presenter;
  std::string first = Frame(presenter, screen);
  presenter.Invalidate();
  EXPECT_EQ(Frame(presenter, screen), first);
}

TEST(Presenter, ATerminalSmallerThanTheScreenGetsOnlyWhatShowsAndAllOfItWhenItGrows) {
  CellScreen screen(6, 3);
  screen.SetCursorVisible(false);
  for (int row = 0; row < 3; ++row) screen.Put(5, row, {'z', 0x07});
  Presenter presenter;
  presenter.SetVisibleSize(6, 3);
  Frame(presenter, screen);
  presenter.SetVisibleSize(4, 2);
  // Nothing beyond column 4 or row 2, not even when it changes.
  EXPECT_EQ(Frame(presenter, screen), "\x1b[?25l\x1b[1;1H\x1b[37;40m    \x1b[2;1H    ");
  screen.Put(5, 0, {'q', 0x07});
  screen.Put(0, 2, {'q', 0x07});
  EXPECT_EQ(Frame(presenter, screen), "");
  // Grown back: every cell again, the changed ones as they are now.
  presenter.SetVisibleSize(6, 3);
  EXPECT_EQ(Frame(presenter, screen),
            "\x1b[?25l\x1b[1;1H\x1b[37;40m     q\x1b[2;1H     z\x1b[3;1Hq    z");
}

TEST(Presenter, ATooSmallTerminalGetsOneClearedLineOncePerSizeCutToItsWidth) {
  CellScreen screen(80, 25);
  Presenter presenter;
  presenter.SetVisibleSize(60, 25);
  EXPECT_FALSE(presenter.Fits(screen));
  std::string out;
  presenter.AppendTooSmall(screen, out);
  EXPECT_EQ(out, "\x1b[0m\x1b[2J\x1b[HWindow too small: 60x25, needs 80x25");
  out.clear();
  presenter.AppendTooSmall(screen, out);
  EXPECT_EQ(out, "");  // it shows already
  presenter.SetVisibleSize(20, 5);
  presenter.AppendTooSmall(screen, out);
  EXPECT_EQ(out, "\x1b[0m\x1b[2J\x1b[HWindow too small: 20");
  presenter.SetVisibleSize(80, 25);
  EXPECT_TRUE(presenter.Fits(screen));
}

TEST(Presenter, TheLineBelowContentIsBelowTheLowestRowThatIsNotBlank) {
  struct Case {
    int row;  // the one row written, -1 for none
    const char* out;
  };
  const Case cases[] = {
      {-1, ""},
      {0, "\x1b[1;1H\r\n"},
      {3, "\x1b[4;1H\r\n"},
      {4, "\x1b[5;1H\r\n"},  // the last row: the line end scrolls
  };
  for (const Case& c : cases) {
    CellScreen screen(8, 5);
    if (c.row >= 0) screen.Put(7, c.row, {'x', 0x07});
    screen.SetCursor(2, 0);
    std::string out;
    Presenter::AppendLineBelowContent(screen, out);
    EXPECT_EQ(out, c.out) << c.row;
  }
}

TEST(Presenter, PlainTextTrimsBlanksAndTrailingEmptyRows) {
  CellScreen screen(8, 6);
  const char* rows[] = {"ab  c", "", " x", "", "", ""};
  for (int row = 0; row < 6; ++row) {
    for (int column = 0; rows[row][column] != 0; ++column) {
      screen.Put(column, row, {static_cast<uint8_t>(rows[row][column]), 0x4F});
    }
  }
  screen.Put(7, 4, {0xC4, 0x07});  // a box line in row 5
  EXPECT_EQ(ScreenAsPlainText(screen), "ab  c\n\n x\n\n       \xe2\x94\x80\n");
}

TEST(Cp437, GlyphsMapBackToTheirCharacters) {
  for (int c = 1; c < 256; ++c) {
    uint8_t back = 0;
    ASSERT_TRUE(UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(c)), back)) << c;
    EXPECT_EQ(back, c);
  }
  uint8_t c = 0;
  EXPECT_FALSE(UnicodeToCp437(U'\u20AC', c));
  EXPECT_TRUE(UnicodeToCp437(U' ', c));
  EXPECT_EQ(c, ' ');
}

TEST(Cp437, PrintableCharactersAgreeWithTheSystemsCodePageTable) {
  iconv_t convert = iconv_open("UTF-32LE", "IBM437");
  ASSERT_NE(convert, reinterpret_cast<iconv_t>(-1));
  for (int c = 0x20; c < 0x100; ++c) {
    if (c == 0x7F) continue;  // a control code there; a house on the PC screen
    char in = static_cast<char>(c);
    char32_t out = 0;
    char* inPointer = &in;
    char* outPointer = reinterpret_cast<char*>(&out);
    size_t inLeft = 1;
    size_t outLeft = sizeof out;
    ASSERT_NE(iconv(convert, &inPointer, &inLeft, &outPointer, &outLeft), static_cast<size_t>(-1));
    EXPECT_EQ(static_cast<uint32_t>(Cp437ToUnicode(static_cast<uint8_t>(c))),
              static_cast<uint32_t>(out))
        << std::hex << c;
  }
  iconv_close(convert);
}

}  // namespace
}  // namespace karn::testing
