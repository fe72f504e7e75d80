// The host terminal on a pseudo-terminal and on pipes, in this process.

#include "device/terminal/host_terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "device/clock/fake_clock.h"
#include "tests/support/processes.h"
#include "tests/terminal/event_printing.h"

namespace karn::testing {
namespace {

using namespace device;

class Pipe {
 public:
  Pipe() { EXPECT_EQ(pipe(fds), 0); }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  void CloseRead() {
    if (fds[0] >= 0) close(fds[0]);
    fds[0] = -1;
  }
  void CloseWrite() {
    if (fds[1] >= 0) close(fds[1]);
    fds[1] = -1;
  }
  int fds[2] = {-1, -1};
};

TEST(HostTerminal, EntersRawModeKeepingSignalsAndRestoresTheSavedModes) {
  PseudoTerminal pty;
  termios before{};
  ASSERT_EQ(tcgetattr(pty.slave, &before), 0);
  {
    HostTerminal terminal(pty.slave, pty.slave);
    EXPECT_TRUE(terminal.InputIsTerminal());
    EXPECT_EQ(terminal.Screen().Columns(), 80);
    EXPECT_EQ(terminal.Screen().Rows(), 25);
    termios raw{};
    ASSERT_EQ(tcgetattr(pty.slave, &raw), 0);
    EXPECT_FALSE(raw.c_lflag & ICANON);
    EXPECT_FALSE(raw.c_lflag & ECHO);
    EXPECT_FALSE(raw.c_iflag & ICRNL);
    EXPECT_TRUE(raw.c_lflag & ISIG);
    EXPECT_EQ(raw.c_cc[VINTR], before.c_cc[VINTR]);
    EXPECT_EQ(raw.c_cc[VSUSP], before.c_cc[VSUSP]);  // Ctrl+Z stops the program
    EXPECT_FALSE(fcntl(pty.slave, F_GETFL) & O_NONBLOCK);
    terminal.Restore();
    termios after{};
    ASSERT_EQ(tcgetattr(pty.slave, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_cc[VSUSP], before.c_cc[VSUSP]);
  }
}

TEST(HostTerminal, KeysTypedBeforeRawModeAreKept) {
  PseudoTerminal pty;
  pty.Type("ab");  // still in the cooked line buffer
  HostTerminal terminal(pty.slave, pty.slave);
  InputEvent event;
  ASSERT_TRUE(terminal.ReadEvent(event, 1000));
  EXPECT_EQ(event.key.character, 'a');
  ASSERT_TRUE(terminal.ReadEvent(event, 1000));
  EXPECT_EQ(event.key.character, 'b');
  EXPECT_FALSE(terminal.PeekEvent(event));
}

// As tickview draws its first screen: the information, the first pause (the key test at
// the start of its loop), the timer lines, the next pause.
TEST(HostTerminal, TheFirstFrameWaitsForTheSecondPauseAndHoldsTheWholeScreen) {
  PseudoTerminal pty;
  HostTerminal terminal(pty.slave, pty.slave);
  terminal.Screen().Put(0, 0, {'i', 0x07});
  terminal.Refresh();
  EXPECT_EQ(Drain(pty.master, 5), "");
  terminal.Screen().Put(0, 9, {'t', 0x07});
  terminal.Refresh();
  std::string first = Drain(pty.master);
  EXPECT_EQ(first.rfind("\x1b[?7l", 0), 0u);
  EXPECT_NE(first.find('i'), std::string::npos) << ::testing::PrintToString(first);
  EXPECT_NE(first.find('t'), std::string::npos) << ::testing::PrintToString(first);
}

// The terminal answers the oldest frame it was asked about, as a terminal answers a request
// for its primary device attributes; the answer is read (by a look for keys) before this
// returns.
void AnswerOneFrame(PseudoTerminal& pty, HostTerminal& terminal) {
  const uint64_t before = terminal.AnswersToCome();
  ASSERT_GT(before, 0);
  pty.Type("\x1b[?62;4c");
  ASSERT_TRUE(WaitUntil(
      [&] {
        InputEvent event;
        EXPECT_FALSE(terminal.PeekEvent(event));  // an answer is no key
        return terminal.AnswersToCome() < before;
      },
      10));
}

TEST(HostTerminal, BellFollowsThePendingFrameInOneWrite) {
  PseudoTerminal pty;
  HostTerminal terminal(pty.slave, pty.slave);
  terminal.Screen().SetCursorVisible(false);
  terminal.Flush();
  Drain(pty.master);
  AnswerOneFrame(pty, terminal);
  terminal.Screen().Put(0, 0, {'b', 0x07});
  terminal.Bell();
  EXPECT_EQ(Drain(pty.master), "\x1b[1;1Hb\x1b[c\a");
}

TEST(HostTerminal, ReadingPresentsFirstAndLoneEscWaitsForTheTimeout) {
  PseudoTerminal pty;
  HostTerminal terminal(pty.slave, pty.slave);
  terminal.Screen().Put(0, 0, {'r', 0x07});
  pty.Type("\x1b");
  auto start = std::chrono::steady_clock::now();
  InputEvent event;
  ASSERT_TRUE(terminal.ReadEvent(event, 2000));
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(event.key.character, 27);
  EXPECT_EQ(event.key.modifiers, 0);
  EXPECT_GE(waited, std::chrono::milliseconds(45));
  EXPECT_NE(Drain(pty.master).find('r'), std::string::npos);
}

// Frame pacing and the Esc timeout run on the clock device: with a fake clock installed,
// only its time counts.
class HostTerminalOnAFakeClock : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_.SetMilliseconds(1000);
    InstallClock(&clock_);
  }
  void TearDown() override { InstallClock(nullptr); }
  FakeClock clock_;
};

TEST_F(HostTerminalOnAFakeClock, RefreshSendsOnlyChangesAndFlushSendsAHeldFrameAtOnce) {
  PseudoTerminal pty;
  HostTerminal terminal(pty.slave, pty.slave);
  terminal.Screen().SetCursorVisible(false);
  terminal.Flush();
  std::string first = Drain(pty.master);
  EXPECT_EQ(first.rfind("\x1b[?7l", 0), 0u);
  EXPECT_GT(first.size(), 80u * 25u);
  AnswerOneFrame(pty, terminal);

  terminal.Refresh();
  EXPECT_EQ(Drain(pty.master, 5), "");  // nothing changed, nothing sent

  clock_.AdvanceMilliseconds(20);
  terminal.Screen().Put(3, 4, {'x', 0x07});
  terminal.Refresh();
  EXPECT_EQ(Drain(pty.master), "\x1b[5;4Hx\x1b[c");
  AnswerOneFrame(pty, terminal);
  terminal.Screen().Put(4, 4, {'y', 0x07});
  terminal.Refresh();
  EXPECT_EQ(Drain(pty.master, 5), "");  // the clock stands: too soon for another frame
  terminal.Flush();
  EXPECT_EQ(Drain(pty.master), "y\x1b[c");
}

// The first frame asks right after its set-up and again at its end. Two frames may be
// unanswered; changes made meanwhile wait and go out as one frame once the terminal answers,
// or once an answer has been missing for the lost-answer time.
TEST_F(HostTerminalOnAFakeClock, FramesWaitForTheTerminalToShowTheOnesBefore) {
  PseudoTerminal pty;
  HostTerminal terminal(pty.slave, pty.slave);
  terminal.Screen().SetCursorVisible(false);
  terminal.Flush();
  const std::string first = Drain(pty.master);
  EXPECT_LT(first.find("\x1b[c"), first.find("\x1b[1;1H")) << ::testing::PrintToString(first);
  EXPECT_EQ(first.rfind("\x1b[c"), first.size() - 3);
  // It answers slower than a frame: every frame asks.
  clock_.AdvanceMilliseconds(FrameAnswers::kKeepsUpMs + 1);
  AnswerOneFrame(pty, terminal);
  AnswerOneFrame(pty, terminal);
  terminal.Screen().Put(0, 0, {'a', 0x07});
  terminal.Flush();
  EXPECT_EQ(Drain(pty.master), "\x1b[1;1Ha\x1b[c");
  terminal.Screen().Put(1, 0, {'b', 0x07});
  terminal.Flush();
  EXPECT_EQ(Drain(pty.master), "b\x1b[c");
  terminal.Screen().Put(2, 0, {'c', 0x07});
  terminal.Flush();
  terminal.Screen().Put(3, 0, {'d', 0x07});
  terminal.Flush();
  EXPECT_EQ(Drain(pty.master, 5), "");
  EXPECT_TRUE(terminal.RepaintPending());
  AnswerOneFrame(pty, terminal);
  terminal.Flush();
  EXPECT_EQ(Drain(pty.master), "cd\x1b[c");
  EXPECT_FALSE(terminal.RepaintPending());

  terminal.Screen().Put(4, 0, {'e', 0x07});
  terminal.Flush();
  EXPECT_EQ(Drain(pty.master, 5), "");
  clock_.AdvanceMilliseconds(FrameAnswers::kLostAnswerMs - 1);
  terminal.Flush();
  EXPECT_EQ(Drain(pty.master, 5), "");
  clock_.AdvanceMilliseconds(1);
  terminal.Flush();
  EXPECT_EQ(Drain(pty.master), "e\x1b[c");
}

// A terminal that has not answered once when the first answer counts as lost never holds
// frames back, and is asked only now and then.
TEST_F(HostTerminalOnAFakeClock, ATerminalThatNeverAnswersIsStillDrawn) {
  PseudoTerminal pty;
  HostTerminal terminal(pty.slave, pty.slave);
  terminal.Screen().SetCursorVisible(false);
  terminal.Flush();
  terminal.Screen().Put(0, 0, {'a', 0x07});
  terminal.Flush();
  Drain(pty.master);
  terminal.Screen().Put(1, 0, {'b', 0x07});
  terminal.Flush();
  EXPECT_EQ(Drain(pty.master, 5), "");
  clock_.AdvanceMilliseconds(FrameAnswers::kLostAnswerMs);
  terminal.Flush();
  EXPECT_EQ(Drain(pty.master), "b\x1b[c");
  for (char c : std::string("cdef")) {
    clock_.AdvanceMilliseconds(FrameAnswers::kAskEveryMs / 2);
    terminal.Screen().Put(c - 'a', 0, {static_cast<uint8_t>(c), 0x07});
    terminal.Flush();
    const bool asks = c == 'd' || c == 'f';
    EXPECT_EQ(Drain(pty.master), std::string(1, c) + (asks ? "\x1b[c" : "")) << c;
  }
}

TEST_F(HostTerminalOnAFakeClock, FramesWaitForTheFakeClocksFrameTime) {
  PseudoTerminal pty;
  HostTerminal terminal(pty.slave, pty.slave);
  terminal.Screen().SetCursorVisible(false);
  terminal.Refresh();  // the first pause sends nothing
  terminal.Screen().Put(1, 0, {'b', 0x07});
  terminal.Refresh();
  std::string first = Drain(pty.master);
  EXPECT_NE(first.find('b'), std::string::npos) << ::testing::PrintToString(first);
  AnswerOneFrame(pty, terminal);
  terminal.Screen().Put(0, 0, {'a', 0x07});
  terminal.Refresh();
  EXPECT_EQ(Drain(pty.master, 5), "");  // the clock stands: the frame time has not passed
  clock_.AdvanceMilliseconds(17);
  terminal.Refresh();
  EXPECT_EQ(Drain(pty.master), "\x1b[1;1Ha\x1b[c");
}

// A program that polls for keys waits until what it draws next can be shown: the rest of the
// frame time after a frame, a whole frame time once that has passed, and not at all while the
// first screen, held back by the first pause, waits for the next.
TEST_F(HostTerminalOnAFakeClock, APollWaitsUntilTheNextFrameCanGoOut) {
  PseudoTerminal pty;
  HostTerminal terminal(pty.slave, pty.slave);
  EXPECT_EQ(terminal.MillisecondsUntilNextFrame(), Terminal::kFrameMilliseconds);
  terminal.Screen().Put(0, 0, {'a', 0x07});
  terminal.Refresh();  // the first pause
  EXPECT_EQ(terminal.MillisecondsUntilNextFrame(), 0);
  terminal.Screen().Put(1, 0, {'b', 0x07});
  terminal.Flush();
  ASSERT_FALSE(Drain(pty.master).empty());
  clock_.AdvanceMilliseconds(5);
  EXPECT_EQ(terminal.MillisecondsUntilNextFrame(), 12);  // 16.7 - 5, rounded up
  clock_.AdvanceMilliseconds(20);
  EXPECT_EQ(terminal.MillisecondsUntilNextFrame(), Terminal::kFrameMilliseconds);
}

TEST_F(HostTerminalOnAFakeClock, ALoneEscWaitsForTheFakeClocksTimeout) {
  PseudoTerminal pty;
  Pipe in;
  HostTerminal terminal(in.fds[0], pty.slave);
  ASSERT_EQ(write(in.fds[1], "\x1b", 1), 1);
  InputEvent event;
  EXPECT_FALSE(terminal.PeekEvent(event));  // read, and waiting as a possible sequence
  clock_.AdvanceMilliseconds(KeyDecoder::kEscapeTimeoutMs - 1);
  EXPECT_FALSE(terminal.PeekEvent(event));
  clock_.AdvanceMilliseconds(1);
  ASSERT_TRUE(terminal.PeekEvent(event));
  EXPECT_EQ(event.key.character, 27);
}

TEST(HostTerminal, CancelWaitWakesABlockedReader) {
  PseudoTerminal pty;
  HostTerminal terminal(pty.slave, pty.slave);
  bool answer = true;
  std::thread reader([&] {
    InputEvent event;
    answer = terminal.WaitInput(-1);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  terminal.CancelWait();
  reader.join();
  EXPECT_FALSE(answer);
}

TEST(HostTerminal, RestoreSendsTheLastFrameAndGivesEverythingBack) {
  PseudoTerminal pty;
  HostTerminal terminal(pty.slave, pty.slave);
  terminal.SetMouseReporting(true);
  EXPECT_EQ(Drain(pty.master), "\x1b[?1000h\x1b[?1002h\x1b[?1006h");
  terminal.Screen().Put(2, 1, {'e', 0x1E});
  terminal.Screen().SetCursor(7, 3);
  terminal.Screen().SetCursorVisible(false);
  terminal.Restore();
  std::string out = Drain(pty.master);
  EXPECT_NE(out.find("\x1b[2;1H  \x1b[93;44me\x1b[37;40m "), std::string::npos)
      << ::testing::PrintToString(out);
  const std::string tail =
      "\x1b[?1006l\x1b[?1002l\x1b[?1000l\x1b[?1036r\x1b[0m\x1b[?7h\x1b[?25h\x1b[4;8H";
  ASSERT_GE(out.size(), tail.size());
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
  terminal.Screen().Put(0, 0, {'n', 0x07});
  terminal.Flush();
  terminal.Restore();
  EXPECT_EQ(Drain(pty.master, 5), "");  // nothing after the restore
}

// An answer still to come when the program ends is read before the saved modes come back:
// the shell would take it for keys.
TEST(HostTerminal, TheWayOutReadsTheAnswersStillToCome) {
  PseudoTerminal pty;
  HostTerminal terminal(pty.slave, pty.slave);
  terminal.Screen().Put(0, 0, {'a', 0x07});
  terminal.Flush();
  Drain(pty.master);
  AnswerOneFrame(pty, terminal);
  ASSERT_EQ(terminal.AnswersToCome(), 1u);
  pty.Type("\x1b[?62;4c");
  terminal.Restore();
  EXPECT_EQ(terminal.AnswersToCome(), 0u);
  termios raw{};
  ASSERT_EQ(tcgetattr(pty.slave, &raw), 0);
  cfmakeraw(&raw);
  ASSERT_EQ(tcsetattr(pty.slave, TCSANOW, &raw), 0);
  pollfd in{pty.slave, POLLIN, 0};
  EXPECT_EQ(poll(&in, 1, 50), 0) << "the answer is left for the shell";
}

// A restore while another thread presents (a control-handler thread ending the process
// while the program draws) waits for that frame and lets no later one out.
TEST(HostTerminal, NothingFollowsARestoreWhileAnotherThreadPresents) {
  const std::string tail = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[1;1H";
  for (int round = 0; round < 20; ++round) {
    PseudoTerminal pty;
    std::atomic<bool> stop{false};
    std::atomic<size_t> received{0};
    std::mutex outMutex;
    std::string out;
    std::thread drain([&] {
      // One read at a time: Drain would go on for as long as the drawer writes.
      pollfd p{pty.master, POLLIN, 0};
      while (!stop.load()) {
        if (poll(&p, 1, 5) <= 0) continue;
        char buffer[4096];
        ssize_t n = read(pty.master, buffer, sizeof buffer);
        if (n <= 0) continue;
        std::lock_guard<std::mutex> lock(outMutex);
        out.append(buffer, static_cast<size_t>(n));
        received.store(out.size());
      }
    });
    {
      HostTerminal terminal(pty.slave, pty.slave);
      std::atomic<int> bells{0};
      std::thread drawer([&] {
        while (!stop.load()) {
          terminal.Bell();
          bells.fetch_add(1);
        }
      });
      // The drawer is presenting and its frames reach the other side before the restore,
      // and it goes on trying after it.
      bool drawing = WaitUntil([&] { return bells.load() > 10 && received.load() > 0; }, 10);
      terminal.Restore();
      const int bellsAtRestore = bells.load();
      bool drawingOn = WaitUntil([&] { return bells.load() > bellsAtRestore + 10; }, 10);
      stop.store(true);
      drawer.join();
      drain.join();
      ASSERT_TRUE(drawing && drawingOn) << round;
    }
    // Every write has been made; what is still on its way arrives now.
    bool tailSeen = WaitUntil(
        [&] {
          out += Drain(pty.master, 5);
          return out.size() >= tail.size() && out.substr(out.size() - tail.size()) == tail;
        },
        10);
    out += Drain(pty.master, 50);
    ASSERT_TRUE(tailSeen) << round << ": "
                          << ::testing::PrintToString(
                                 out.substr(out.size() < 40 ? 0 : out.size() - 40));
    ASSERT_EQ(out.substr(out.size() - tail.size()), tail)
        << round << ": " << ::testing::PrintToString(out.substr(out.size() - 40));
  }
}

TEST(HostTerminal, OutputThatIsNoTerminalGetsThePlainFinalScreenOnly) {
  PseudoTerminal pty;
  Pipe out;
  HostTerminal terminal(pty.slave, out.fds[1]);
  EXPECT_FALSE(terminal.OutputIsTerminal());
  EXPECT_EQ(terminal.Screen().Columns(), 80);
  EXPECT_EQ(terminal.Screen().Rows(), 25);
  terminal.Screen().Put(0, 0, {'h', 0x1E});
  terminal.Screen().Put(1, 0, {'i', 0x1E});
  terminal.Screen().Put(3, 2, {0xC9, 0x07});
  terminal.Refresh();
  EXPECT_EQ(terminal.MillisecondsUntilNextFrame(), Terminal::kFrameMilliseconds)
      << "a program that polls for keys would spin";
  terminal.Flush();
  terminal.Bell();
  EXPECT_EQ(Drain(out.fds[0], 5), "");
  terminal.Restore();
  EXPECT_EQ(Drain(out.fds[0]), "hi\n\n   \xe2\x95\x94\n");
}

TEST(HostTerminal, InputThatIsNoTerminalIsDecodedAndItsEndResolvesAWaitingEsc) {
  PseudoTerminal pty;
  Pipe in;
  HostTerminal terminal(in.fds[0], pty.slave);
  EXPECT_FALSE(terminal.InputIsTerminal());
  ASSERT_EQ(write(in.fds[1], "k\x1b[B\x1b", 5), 5);
  in.CloseWrite();
  InputEvent event;
  ASSERT_TRUE(terminal.ReadEvent(event, 1000));
  EXPECT_EQ(event.key.character, 'k');
  ASSERT_TRUE(terminal.ReadEvent(event, 1000));
  EXPECT_EQ(event.key.scanCode, scan::kDown);
  ASSERT_TRUE(terminal.ReadEvent(event, 1000));
  EXPECT_EQ(event.key.character, 27);
  // At the end of the input a wait times out instead of spinning or failing.
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(terminal.ReadEvent(event, 100));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(95));
}

}  // namespace
}  // namespace karn::testing
