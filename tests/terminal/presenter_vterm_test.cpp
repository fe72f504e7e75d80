// The presenter checked by a terminal emulator: the screen probe runs on a pseudo-terminal,
// everything it writes goes into libvterm, and libvterm's screen must show the scene.

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <chrono>
#include <string>

#include "device/charset/cp437.h"
#include "tests/terminal/probe_scene.h"

namespace karn::testing {
namespace {

using namespace device;

struct Emulator {
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  int cursorVisible = -1;
  bool cursorWasHidden = false;
  int linesScrolledOff = 0;

  Emulator(int rows, int columns) {
    vt = vterm_new(rows, columns);
    vterm_set_utf8(vt, 1);
    screen = vterm_obtain_screen(vt);
    static const VTermScreenCallbacks callbacks = {
        nullptr, nullptr, nullptr, &Emulator::SetTermProp, nullptr, nullptr, &Emulator::PushLine,
        nullptr};
    vterm_screen_set_callbacks(screen, &callbacks, this);
    vterm_screen_reset(screen, 1);
  }
  ~Emulator() { vterm_free(vt); }

  static int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<Emulator*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) {
      self->cursorVisible = value->boolean;
      if (!value->boolean) self->cursorWasHidden = true;
    }
    return 1;
  }
  static int PushLine(int, const VTermScreenCell*, void* user) {
    ++static_cast<Emulator*>(user)->linesScrolledOff;
    return 1;
  }

  void Feed(const std::string& bytes) { vterm_input_write(vt, bytes.data(), bytes.size()); }

  VTermScreenCell Cell(int column, int row) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen, VTermPos{row, column}, &cell);
    return cell;
  }
  VTermPos Cursor() {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt), &pos);
    return pos;
  }
};

// The ANSI colour index a PC colour must arrive as: PC order is blue, green, red for bits
// 0, 1, 2; ANSI order is red, green, blue; bit 3 is the bright half (8-15).
int AnsiIndex(int pcColour) {
  int ansi = ((pcColour & 1) << 2) | (pcColour & 2) | ((pcColour & 4) >> 2);
  return ansi | (pcColour & 8);
}

// Reads what the master side has, for up to `ms` milliseconds of quiet.
bool ReadSome(int master, std::string& into, int ms) {
  pollfd fd{master, POLLIN, 0};
  if (poll(&fd, 1, ms) <= 0) return true;
  char buffer[65536];
  ssize_t n = read(master, buffer, sizeof buffer);
  if (n > 0) {
    into.append(buffer, static_cast<size_t>(n));
    return true;
  }
  return n < 0 && errno == EINTR;  // EIO: the program has ended and the slave is closed
}

TEST(PresenterOnATerminal, EmulatorShowsTheScreenItsColoursAndTheCursor) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  pid_t child = forkpty(&master, nullptr, nullptr, &size);
  ASSERT_GE(child, 0);
  if (child == 0) {
    execl(SCREEN_PROBE, SCREEN_PROBE, static_cast<char*>(nullptr));
    _exit(127);
  }

  Emulator emulator(25, 80);
  std::string output;
  // Wait for stage 2 on the emulated screen, then type the key.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  size_t fed = 0;
  bool stage2 = false;
  while (!stage2 && std::chrono::steady_clock::now() < deadline) {
    ASSERT_TRUE(ReadSome(master, output, 50)) << "the probe ended early";
    emulator.Feed(output.substr(fed));
    fed = output.size();
    stage2 = emulator.Cell(30, 10).chars[0] == 's' && emulator.Cell(1, 0).chars[0] == 'u';
  }
  ASSERT_TRUE(stage2) << ::testing::PrintToString(output);
  EXPECT_EQ(emulator.cursorVisible, 0);
  ASSERT_EQ(write(master, "q", 1), 1);
  while (ReadSome(master, output, 2000)) {
    if (std::chrono::steady_clock::now() > deadline) break;
  }
  emulator.Feed(output.substr(fed));
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  CellScreen expected(80, 25);
  DrawProbeScene(expected, 3, 'q');
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      Cell want = expected.At(column, row);
      VTermScreenCell got = emulator.Cell(column, row);
      uint32_t character = got.chars[0] == 0 ? U' ' : got.chars[0];
      ASSERT_EQ(character, static_cast<uint32_t>(Cp437ToUnicode(want.character)))
          << "cell " << column << "," << row;
      ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&got.fg) && VTERM_COLOR_IS_INDEXED(&got.bg))
          << "cell " << column << "," << row;
      ASSERT_EQ(got.fg.indexed.idx, AnsiIndex(want.attribute & 0x0F))
          << "cell " << column << "," << row;
      ASSERT_EQ(got.bg.indexed.idx, AnsiIndex(want.attribute >> 4))
          << "cell " << column << "," << row;
      ASSERT_EQ(got.attrs.bold, 0u) << "cell " << column << "," << row;
    }
  }
  EXPECT_EQ(emulator.linesScrolledOff, 0);  // the bottom-right cell did not scroll
  EXPECT_TRUE(emulator.cursorWasHidden);
  EXPECT_EQ(emulator.cursorVisible, 1);
  EXPECT_EQ(emulator.Cursor().row, 20);
  EXPECT_EQ(emulator.Cursor().col, 6);

  // Autowrap off first, back on at the end, SGR reset; no alternate screen, no raw
  // control codes but ESC (and no bell).
  EXPECT_EQ(output.rfind("\x1b[?7l", 0), 0u);
  size_t restore = output.rfind("\x1b[0m\x1b[?7h\x1b[?25h\x1b[21;7H");
  ASSERT_NE(restore, std::string::npos);
  EXPECT_EQ(restore + std::string("\x1b[0m\x1b[?7h\x1b[?25h\x1b[21;7H").size(), output.size());
  EXPECT_EQ(output.find("\x1b[?1049"), std::string::npos);
  EXPECT_EQ(output.find("\x1b[?47"), std::string::npos);
  for (char c : output) {
    unsigned char b = static_cast<unsigned char>(c);
    ASSERT_TRUE(b >= 0x20 || b == 0x1b) << int(b);
  }

  // The terminal is in its cooked mode again.
  termios modes{};
  ASSERT_EQ(tcgetattr(master, &modes), 0);
  EXPECT_TRUE(modes.c_lflag & ICANON);
  EXPECT_TRUE(modes.c_lflag & ECHO);
  close(master);
}

}  // namespace
}  // namespace karn::testing
