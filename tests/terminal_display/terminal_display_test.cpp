// The terminal display on a pseudo-terminal whose other side the test plays: what it asks,
// what it sends, what it makes of what the terminal answers, and how it gives the terminal
// back.

#include "device/terminal_display/terminal_display.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/processes.h"

namespace karn::testing {
namespace {

using namespace device;

constexpr char kXtermAnswers[] = "\x1b[?63;1;2;4;6;9;15;22c";
constexpr char kTmuxAnswers[] = "\x1b[?1;2c";

// A 640 x 480 page of palette indices, all 0 but what a test paints.
struct Page {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(640 * 480, 0);
  PaletteColour palette[256] = {};
  Page() {
    for (int i = 0; i < 256; ++i) {
      palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                    static_cast<uint8_t>(i * 7)};
    }
  }
  PageView View() const {
    PageView view;
    view.memory = pixels.data();
    view.pitch = 640;
    view.width = 640;
    view.height = 480;
    view.bitsPerPixel = 8;
    view.palette = palette;
    return view;
  }
  void Fill(const PageRect& r, uint8_t colour) {
    for (uint32_t y = r.y; y < r.y + r.height; ++y) {
      for (uint32_t x = r.x; x < r.x + r.width; ++x) pixels[y * 640 + x] = colour;
    }
  }
};

class TerminalDisplayOnAPty : public ::testing::Test {
 protected:
  void SetUp() override {
    // The terminal's own side in raw mode already: what the test types before the display
    // reads is queued as it is, not echoed.
    termios raw{};
    ASSERT_EQ(tcgetattr(pty_.slave, &raw), 0);
    cfmakeraw(&raw);
    ASSERT_EQ(tcsetattr(pty_.slave, TCSANOW, &raw), 0);
    SetSize(80, 25, 800, 500);
  }

  void SetSize(int columns, int rows, int pixelWidth, int pixelHeight) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_xpixel = static_cast<unsigned short>(pixelWidth);
    size.ws_ypixel = static_cast<unsigned short>(pixelHeight);
    ASSERT_EQ(ioctl(pty_.master, TIOCSWINSZ, &size), 0);
  }

  static TerminalDisplaySettings Settings(const char* protocol = "", bool utf8 = true) {
    TerminalDisplaySettings settings;
    settings.protocol = protocol;
    settings.utf8 = utf8;
    return settings;
  }

  // Opens the display on the terminal that answers `answers`, in the 640 x 480 mode, shown.
  void OpenWith(TerminalDisplay& display, const std::string& answers) {
    pty_.Type(answers);
    ASSERT_TRUE(display.Open());
    display.SetMode(640, 480);
    display.Show(true);
  }

  std::vector<DisplayEvent> Events(TerminalDisplay& display) {
    std::vector<DisplayEvent> events;
    DisplayEvent event;
    while (display.WaitEvent(event, 50)) events.push_back(event);
    return events;
  }

  // Whether the terminal's side has nothing more to read, as a shell would find it.
  bool NothingLeftForTheShell() {
    pollfd in{pty_.slave, POLLIN, 0};
    return poll(&in, 1, 50) == 0;
  }

  PseudoTerminal pty_{80, 25};
};

bool HasControlBytes(const std::string& text) {
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) return true;
  }
  return false;
}

TEST_F(TerminalDisplayOnAPty, AsksOnceChoosesByTheAnswersAndSaysSoSafely) {
  TerminalDisplay display(pty_.slave, Settings(), false);
  pty_.Type(
      "\x1b_Gi=31;OK\x1b\\\x1bP>|evil\x9b"
      "31m\r\x08(1)\x1b\\");
  pty_.Type(kXtermAnswers);
  ASSERT_TRUE(display.Probe());
  const std::string questions = Drain(pty_.master);
  EXPECT_NE(questions.find("\x1b_Gi=31,s=1,v=1,a=q"), std::string::npos);
  EXPECT_EQ(questions.substr(questions.size() - 3), "\x1b[c") << "device attributes last";
  EXPECT_EQ(&display.Protocol(), &kKittyProtocol);
  const std::string said = display.Description();
  EXPECT_FALSE(HasControlBytes(said)) << ::testing::PrintToString(said);
  EXPECT_NE(said.find("shows images by kitty graphics"), std::string::npos) << said;
  EXPECT_TRUE(display.Probe());
  EXPECT_EQ(Drain(pty_.master, 5), "") << "asked once";
}

// Answers that come after the wait for them gave up (a slow link) are read before the
// terminal goes back, here and on the way out: the shell never gets them.
TEST_F(TerminalDisplayOnAPty, AnswersStillOnTheirWayAreReadBeforeTheTerminalGoesBack) {
  TerminalDisplay display(pty_.slave, Settings(), false);
  std::thread lateTerminal([&] {
    std::string asked;
    while (asked.find("\x1b[c") == std::string::npos) asked += Drain(pty_.master, 100);
    usleep(1'500'000);  // the answers come 1.5 s late; the wait is 1 s
    pty_.Type(kXtermAnswers);
  });
  ASSERT_TRUE(display.Probe());
  lateTerminal.join();
  EXPECT_NE(display.Description().find("did not answer"), std::string::npos);
  EXPECT_TRUE(NothingLeftForTheShell());

  // The page, then the way out while the answer to its frame is 0.3 s away.
  ASSERT_TRUE(display.Open());
  display.SetMode(640, 480);
  display.Show(true);
  ASSERT_NE(Drain(pty_.master).find("\x1b[c"), std::string::npos);
  std::thread slowAnswer([&] {
    usleep(300'000);
    pty_.Type(kXtermAnswers);
  });
  display.Close();
  slowAnswer.join();
  EXPECT_TRUE(NothingLeftForTheShell());
}

// A terminal that stops reading (a frozen emulator, a stalled link) fills the buffers between;
// presenting never blocks, and the way out gives up on it within a bound.
TEST_F(TerminalDisplayOnAPty, ATerminalThatStopsReadingNeverHoldsTheProgram) {
  TerminalDisplay display(pty_.slave, Settings("blocks"), false);
  pty_.Type(kTmuxAnswers);
  ASSERT_TRUE(display.Open());
  display.SetMode(640, 480);
  display.Show(true);
  std::atomic<bool> done{false};
  std::thread program([&] {
    Page page;
    for (int frame = 0; frame < 300; ++frame) {
      page.Fill({0, 0, 640, 480}, static_cast<uint8_t>(frame));
      display.Present(page.View(), {0, 0, 640, 480});
      DisplayEvent event;
      display.PollEvent(event);
    }
    display.Close();
    done.store(true);
  });
  const bool ended = WaitUntil([&] { return done.load(); }, 20);
  if (!ended) Drain(pty_.master, 100, 100);  // let it go before the join
  program.join();
  EXPECT_TRUE(ended) << "the program was held by a terminal nobody reads";
}

// A frame larger than the terminal takes at once goes out as the terminal takes it, while the
// program goes on waiting for input: no change is needed for the rest of it to come.
TEST_F(TerminalDisplayOnAPty, AFrameTheTerminalTakesSlowlyStillArrivesWhole) {
  TerminalDisplay display(pty_.slave, Settings("blocks"), false);
  OpenWith(display, kTmuxAnswers);
  Page page;
  for (size_t i = 0; i < page.pixels.size(); ++i) page.pixels[i] = static_cast<uint8_t>(i * 7 / 3);
  Drain(pty_.master);  // the first, black page
  display.Present(page.View(), {0, 0, 640, 480});
  ASSERT_TRUE(display.Owner().OutputPending()) << "the frame fits what the terminal takes at once";
  std::string received;
  const bool whole = WaitUntil(
      [&] {
        DisplayEvent event;
        display.WaitEvent(event, 10);
        received += Drain(pty_.master, 1, 1);
        return received.find("\x1b[?2026l") != std::string::npos;
      },
      10);
  EXPECT_TRUE(whole) << received.size() << " bytes came";
}

TEST_F(TerminalDisplayOnAPty, KittyFramesGoWithoutSynchronisedUpdatesOtherProtocolsWithin) {
  for (const char* protocol : {"kitty", "sixel", "blocks"}) {
    TerminalDisplay display(pty_.slave, Settings(protocol), false);
    OpenWith(display, kXtermAnswers);
    Drain(pty_.master);
    Page page;
    page.Fill({100, 100, 20, 20}, 9);
    display.Present(page.View(), {100, 100, 20, 20});
    const std::string frame = Drain(pty_.master);
    ASSERT_FALSE(frame.empty()) << protocol;
    const bool kitty = std::string(protocol) == "kitty";
    EXPECT_EQ(frame.find("\x1b[?2026h") != std::string::npos, !kitty) << protocol;
    display.Close();
    Drain(pty_.master);
  }
}

TEST_F(TerminalDisplayOnAPty, StringsOfAnyLengthAreNoKeysAndControlKeysAreKeys) {
  TerminalDisplay display(pty_.slave, Settings(), false);
  OpenWith(display, kTmuxAnswers);
  termios modes{};
  ASSERT_EQ(tcgetattr(pty_.slave, &modes), 0);
  EXPECT_FALSE(modes.c_lflag & ISIG) << "Ctrl+C, Ctrl+\\ and Ctrl+Z are keys";
  const std::string body(20000, 'k');
  // More than the terminal's buffer holds: typed while the display reads.
  std::thread terminal([&] {
    pty_.Type("\x1bP" + body + "\x1b\\\x1b]" + body + "\a\x1b_" + body + "\x1b\\");
    pty_.Type("\x03\x1c\x1a\xc3\xa4");
  });
  std::vector<DisplayEvent> keys;
  WaitUntil(
      [&] {
        DisplayEvent e;
        while (display.WaitEvent(e, 20)) {
          if (e.kind == DisplayEventKind::KeyDown || e.kind == DisplayEventKind::TextInput) {
            keys.push_back(e);
          }
        }
        return keys.size() >= 5;
      },
      10);
  terminal.join();
  for (const DisplayEvent& e : Events(display)) {
    if (e.kind == DisplayEventKind::KeyDown) keys.push_back(e);
  }
  ASSERT_EQ(keys.size(), 5u);
  EXPECT_EQ(keys[0].usage, usage::kC);
  EXPECT_EQ(keys[0].modifiers & kModCtrl, kModCtrl);
  EXPECT_EQ(keys[1].usage, usage::kBackslash);
  EXPECT_EQ(keys[2].usage, usage::kZ);
  EXPECT_EQ(keys[3].kind, DisplayEventKind::KeyDown);  // the typed character, no key of
  EXPECT_EQ(keys[3].layoutCharacter, 0xE4u);           // the table: its character
  EXPECT_EQ(keys[4].kind, DisplayEventKind::TextInput);
  EXPECT_EQ(std::string(keys[4].text), "\xc3\xa4");
}

// What a terminal says of its size is checked: a hostile cell size and pointer report keep
// the pointer inside the page.
TEST_F(TerminalDisplayOnAPty, AHostileSizeReplyKeepsThePointerInsideThePage) {
  TerminalDisplay display(pty_.slave, Settings("sixel"), false);
  OpenWith(display, std::string("\x1b[6;4294967295;4294967295t\x1b[?1016;2$y") + kXtermAnswers);
  pty_.Type("\x1b[6;4294967295;4294967295t\x1b[<35;65535;65535M\x1b[<0;4294967295;1M");
  int pointerEvents = 0;
  for (const DisplayEvent& e : Events(display)) {
    if (e.kind != DisplayEventKind::PointerMotion && e.kind != DisplayEventKind::ButtonDown) {
      continue;
    }
    ++pointerEvents;
    EXPECT_GE(e.x, 0);
    EXPECT_LT(e.x, 640);
    EXPECT_GE(e.y, 0);
    EXPECT_LT(e.y, 480);
  }
  EXPECT_EQ(pointerEvents, 2);
}

// A report read while one mode showed and taken after the change to a smaller one (found by
// the fuzz target) still lies inside the mode.
TEST_F(TerminalDisplayOnAPty, APointerReportLiesInsideTheModeShownWhenItIsTaken) {
  TerminalDisplay display(pty_.slave, Settings("blocks"), false);
  OpenWith(display, kTmuxAnswers);
  DisplayEvent event;
  while (display.PollEvent(event)) {
  }
  pty_.Type("\x1b[<35;70;20M");
  Page page;
  display.Present(page.View(), {0, 0, 640, 480});  // reads the report while 640 x 480 shows
  display.SetMode(1, 1);
  bool motion = false;
  while (display.PollEvent(event)) {
    if (event.kind != DisplayEventKind::PointerMotion) continue;
    motion = true;
    EXPECT_EQ(event.x, 0);
    EXPECT_EQ(event.y, 0);
  }
  EXPECT_TRUE(motion);
}

// Half blocks need UTF-8; a terminal whose character set is not gets cell blocks, and nothing
// but ASCII.
TEST_F(TerminalDisplayOnAPty, ATerminalThatIsNotUtf8GetsCellBlocksInAscii) {
  TerminalDisplay display(pty_.slave, Settings("", false), false);
  OpenWith(display, kTmuxAnswers);
  EXPECT_EQ(&display.Protocol(), &kCellBlockProtocol);
  Page page;
  page.Fill({0, 0, 640, 480}, 200);
  display.Present(page.View(), {0, 0, 640, 480});
  const std::string frames = Drain(pty_.master);
  ASSERT_NE(frames.find("48;2;200;55;120m"), std::string::npos);
  for (unsigned char c : frames) ASSERT_LT(c, 0x80);
}

// A stop gives the terminal back (the main screen, the saved modes); a continue takes it
// again and draws the whole page anew.
TEST_F(TerminalDisplayOnAPty, AStopGivesTheTerminalBackAndAContinueRepaints) {
  termios before{};
  ASSERT_EQ(tcgetattr(pty_.slave, &before), 0);
  TerminalDisplay display(pty_.slave, Settings("blocks"), false);
  OpenWith(display, kTmuxAnswers);
  Page page;
  display.Present(page.View(), {0, 0, 640, 480});
  Drain(pty_.master);
  display.Owner().Suspend();
  const std::string given = Drain(pty_.master);
  EXPECT_NE(given.find("\x1b[?1049l"), std::string::npos) << ::testing::PrintToString(given);
  termios during{};
  ASSERT_EQ(tcgetattr(pty_.slave, &during), 0);
  EXPECT_EQ(during.c_lflag, before.c_lflag);
  display.Owner().Resume();
  DisplayEvent event;
  display.PollEvent(event);
  const std::string repaint = Drain(pty_.master);
  EXPECT_NE(repaint.find("\x1b[?1049h"), std::string::npos);
  EXPECT_NE(repaint.find("\x1b[24;1H"), std::string::npos) << "the whole page, to its last row";
}

// A terminal asked what it can show and then not used (another display was chosen, or the
// display closed) stays the shell's through a stop and a continue.
TEST_F(TerminalDisplayOnAPty, ATerminalNotInUseStaysCookedThroughAStopAndAContinue) {
  termios before{};
  ASSERT_EQ(tcgetattr(pty_.slave, &before), 0);
  TerminalDisplay display(pty_.slave, Settings(), false);
  pty_.Type(kTmuxAnswers);
  ASSERT_TRUE(display.Probe());
  for (int round = 0; round < 2; ++round) {
    display.Owner().Suspend();
    display.Owner().Resume();
    termios after{};
    ASSERT_EQ(tcgetattr(pty_.slave, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag) << round;
    ASSERT_TRUE(display.Open());
    display.Close();
  }
}

}  // namespace
}  // namespace karn::testing
