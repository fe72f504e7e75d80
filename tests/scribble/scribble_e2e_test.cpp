// scribble end to end: the real program under a real X server (Xvfb), driven by xdotool, with
// and without a window manager and on a screen twice the mode's size. Screenshots are
// compared pixel by pixel with what the library draws for the same operations, on a page in
// memory shown through the built-in palette.

#include <gtest/gtest.h>
#include <signal.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "apps/scribble/scribble.h"
#include "lib/graph/graph_state.h"
#include "lib/graph/lines.h"
#include "lib/graph/mouse.h"
#include "lib/graph/palette.h"
#include "lib/graph/pixel_routines.h"
#include "lib/graph/seed_fill.h"
#include "tests/graph/test_mode.h"
#include "tests/scribble/expected_picture.h"
#include "tests/scribble/scribble_screen.h"
#include "tests/support/processes.h"
#include "tests/support/x_server.h"

namespace karn::testing {
namespace {

const std::string kProgram = SCRIBBLE_PROGRAM;
constexpr double kLongWait = 20;

struct Screen {
  int width;
  int height;
  bool windowManager;
};

// 640x480WithWindowManager: the screen in the test's name and in its failure messages.
std::string ScreenName(const Screen& screen) {
  return std::to_string(screen.width) + "x" + std::to_string(screen.height) +
         (screen.windowManager ? "WithWindowManager" : "Bare");
}

void PrintTo(const Screen& screen, std::ostream* os) {
  *os << ScreenName(screen);
}

class Scribble : public ::testing::TestWithParam<Screen>, protected ScribbleScreen {
 protected:
  void SetUp() override {
    screen_ = GetParam();
    OpenScreen(screen_.width, screen_.height,
               screen_.windowManager ? WindowManager::Openbox : WindowManager::None);
    ASSERT_TRUE(server_->Ready());
  }

  // A white square outline from (100, 100) to (200, 200), drawn as one stroke.
  void DrawSquare() {
    MoveTo(100, 100);
    server_->XDoTool("mousedown 1");
    MoveTo(101, 100);  // starts the stroke
    MoveTo(200, 100);
    MoveTo(200, 200);
    MoveTo(100, 200);
    MoveTo(101, 100);
    server_->XDoTool("mouseup 1");
    for (auto [x1, y1, x2, y2] : {std::array{101, 100, 200, 100}, std::array{200, 100, 200, 200},
                                  std::array{200, 200, 100, 200}, std::array{100, 200, 101, 100}}) {
      expected_.Line(x1, y1, x2, y2, 15);
    }
  }

  Screen screen_;
};

TEST_P(Scribble, DrawsPicksAndFillsAsTheLibraryDraws) {
  Start();
  DrawSquare();
  // Column 320 of the band is colour 127; the pick happens in the pass that shows the pointer
  // there with the button held.
  MoveTo(319, 470);
  server_->XDoTool("mousedown 1");
  MoveTo(320, 470);
  server_->XDoTool("mouseup 1");
  MoveTo(150, 150);
  server_->XDoTool("mousedown 3");
  expected_.Fill(150, 150, 127);
  MoveTo(151, 150);
  server_->XDoTool("mouseup 3");
  MoveTo(400, 300);
  EXPECT_TRUE(WaitForScreen(expected_.WithPointerAt(400, 300), kLongWait))
      << Differences(expected_.WithPointerAt(400, 300));

  server_->XDoTool("key Escape");
  EXPECT_TRUE(Ends(0)) << program_->ExitCode() << program_->Errors();
}

// xdotool's click sends the press and the release at once, as remote desktops and synthetic
// input do: the pick and the fill still happen.
TEST_P(Scribble, ClicksWhosePressAndReleaseComeAtOncePickAndFill) {
  Start();
  DrawSquare();
  MoveTo(320, 470);
  server_->XDoTool("click 1");
  MoveTo(150, 150);
  server_->XDoTool("click 3");
  expected_.Fill(150, 150, 127);
  MoveTo(400, 300);
  EXPECT_TRUE(WaitForScreen(expected_.WithPointerAt(400, 300), kLongWait))
      << Differences(expected_.WithPointerAt(400, 300));
  server_->XDoTool("key Escape");
  EXPECT_TRUE(Ends(0)) << program_->ExitCode() << program_->Errors();
}

TEST_P(Scribble, KeysWithoutACharacterDoNotEndItALetterDoes) {
  Start();
  server_->XDoTool("key Shift_L Prior Next Control_L Alt_L");  // Alt alone: no menu, no freeze
  MoveTo(300, 200);                                            // still running: the pointer follows
  EXPECT_FALSE(program_->WaitForExit(0.2));
  server_->XDoTool("key x");
  EXPECT_TRUE(Ends(0)) << program_->ExitCode() << program_->Errors();
  EXPECT_EQ(program_->Output(), "");
}

TEST_P(Scribble, CtrlCEndsItWith255) {
  Start();
  server_->XDoTool("key ctrl+c");
  EXPECT_TRUE(Ends(255)) << program_->ExitCode() << program_->Errors();
}

TEST_P(Scribble, SigtermEndsItWith255) {
  Start();
  program_->Signal(SIGTERM);
  EXPECT_TRUE(Ends(255)) << program_->ExitCode() << program_->Errors();
}

INSTANTIATE_TEST_SUITE_P(Screens, Scribble,
                         ::testing::Values(Screen{640, 480, false}, Screen{640, 480, true},
                                           Screen{1280, 960, false}),
                         [](const auto& info) { return ScreenName(info.param); });

class ScribbleWithWindowManager : public Scribble {
 protected:
  // scribble behind xtrace, which passes the X protocol between it and the server on and
  // logs it: the log shows which events reached scribble.
  void StartTraced() {
    const std::string number = server_->Display().substr(1);
    int fake = 100 + std::stoi(number);
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(fake)) ||
           std::filesystem::exists("/tmp/.X" + std::to_string(fake) + "-lock")) {
      ++fake;
    }
    trace_ = std::filesystem::temp_directory_path() /
             ("karn_scribble_trace_" + std::to_string(::getpid()) + "_" + number + ".log");
    Start({"xtrace", "-n", "-d", server_->Display(), "-D", ":" + std::to_string(fake), "-o",
           trace_.string(), "--"});
  }
  void TearDown() override {
    if (!trace_.empty()) std::filesystem::remove(trace_);
  }

  // Whether a window manager's close request (WM_PROTOCOLS with WM_DELETE_WINDOW) reached
  // scribble. xtrace names an atom in the reply that made it, and shows it in an event's
  // data as four bytes.
  bool CloseRequestReached() {
    const std::string log = ReadFile(trace_);
    const std::string made = "Reply to InternAtom: atom=0x";
    const size_t at = log.find("(\"WM_DELETE_WINDOW\")");
    if (at == std::string::npos) return false;
    const size_t number = log.rfind(made, at);
    if (number == std::string::npos) return false;
    const unsigned long atom = std::stoul(log.substr(number + made.size()), nullptr, 16);
    char data[64];
    std::snprintf(data, sizeof data, "data=0x%02lx,0x%02lx,0x%02lx,0x%02lx,", atom & 0xFF,
                  (atom >> 8) & 0xFF, (atom >> 16) & 0xFF, atom >> 24);
    std::stringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
      if (line.find("Event (generated) ClientMessage") != std::string::npos &&
          line.find("(\"WM_PROTOCOLS\")") != std::string::npos &&
          line.find(data) != std::string::npos) {
        return true;
      }
    }
    return false;
  }

  std::filesystem::path trace_;

  // Another program's window beside scribble's. A busy X server now and then closes a new
  // connection before answering it, and xlogo then ends at once: it is started again.
  std::unique_ptr<XProgram> StartXlogo() {
    for (int attempt = 0; attempt < 5; ++attempt) {
      auto xlogo = std::make_unique<XProgram>(
          server_.get(), std::vector<std::string>{"xlogo", "-geometry", "200x200+20+20"});
      bool ended = false;
      const bool shown = WaitUntil(
          [&] {
            ended = xlogo->WaitForExit(0);
            return ended || server_->WindowGeometries("xlogo").size() == 1;
          },
          kLongWait);
      if (shown && !ended) return xlogo;
    }
    return nullptr;
  }
};

TEST_P(ScribbleWithWindowManager, ACloseRequestIsRefused) {
  StartTraced();
  // openbox closes the active window.
  ASSERT_TRUE(WaitUntil(
      [&] { return server_->XDoTool("getactivewindow getwindowname") == kProgram + "\n"; },
      kLongWait));
  server_->XDoTool("key alt+F4");
  ASSERT_TRUE(WaitUntil([&] { return CloseRequestReached(); }, kLongWait))
      << "no WM_DELETE_WINDOW reached scribble";
  MoveTo(300, 200);
  MoveTo(310, 200);
  EXPECT_FALSE(program_->WaitForExit(0.5));
  EXPECT_EQ(server_->WindowGeometries(kProgram).size(), 1u);
  server_->XDoTool("key Escape");
  EXPECT_TRUE(Ends(0)) << program_->ExitCode() << program_->Errors();
}

TEST_P(ScribbleWithWindowManager, AltTabAwayAndBackKeepsThePictureAndDrawingWorks) {
  const std::unique_ptr<XProgram> other = StartXlogo();
  ASSERT_NE(other, nullptr) << server_->Shell("xwininfo -name xlogo | grep -i 'map state'");
  Start();
  Stroke(300, 400, 300);
  MoveTo(500, 100);
  ASSERT_TRUE(WaitForScreen(expected_.WithPointerAt(500, 100), kLongWait));

  server_->XDoTool("key alt+Tab");
  ASSERT_TRUE(WaitUntil(
      [&] { return server_->XDoTool("getactivewindow getwindowname") == "xlogo\n"; }, kLongWait));
  server_->XDoTool("key alt+Tab");
  ASSERT_TRUE(WaitUntil(
      [&] { return server_->XDoTool("getactivewindow getwindowname") == kProgram + "\n"; },
      kLongWait));
  EXPECT_TRUE(WaitForScreen(expected_.WithPointerAt(500, 100), kLongWait))
      << Differences(expected_.WithPointerAt(500, 100));

  Stroke(300, 400, 350);
  MoveTo(500, 100);
  EXPECT_TRUE(WaitForScreen(expected_.WithPointerAt(500, 100), kLongWait))
      << Differences(expected_.WithPointerAt(500, 100));
  server_->XDoTool("key Escape");
  EXPECT_TRUE(Ends(0)) << program_->ExitCode() << program_->Errors();
}

// Away, the program waits for the focus and drops a quit; a second SIGTERM ends it.
TEST_P(ScribbleWithWindowManager, ASecondSigtermWhileAwayEndsItWith255) {
  const std::unique_ptr<XProgram> other = StartXlogo();
  ASSERT_NE(other, nullptr) << server_->Shell("xwininfo -name xlogo | grep -i 'map state'");
  Start();
  server_->XDoTool("key alt+Tab");
  ASSERT_TRUE(WaitUntil(
      [&] { return server_->XDoTool("getactivewindow getwindowname") == "xlogo\n"; }, kLongWait));
  program_->Signal(SIGTERM);
  EXPECT_FALSE(program_->WaitForExit(0.5)) << program_->ExitCode();
  program_->Signal(SIGTERM);
  EXPECT_TRUE(Ends(255)) << program_->ExitCode() << program_->Errors();
}

INSTANTIATE_TEST_SUITE_P(Screens, ScribbleWithWindowManager,
                         ::testing::Values(Screen{640, 480, true}),
                         [](const auto&) { return std::string("640x480"); });

// A key of a character ends it whatever the layout (set on the test's own server once the
// program runs, so that the server keeps it): keys US keyboards lack, AltGr, the control
// codes of Ctrl+Shift+6, Ctrl+Shift+- and Ctrl+Shift+2.
class ScribbleOnEveryKeyboard : public ::testing::Test, protected ScribbleScreen {};

TEST_F(ScribbleOnEveryKeyboard, ACharacterKeyEndsIt) {
  OpenScreen(640, 480, WindowManager::None);
  ASSERT_TRUE(server_->Ready());
  struct Row {
    const char* layout;  // setxkbmap's arguments
    const char* keys;    // xdotool's
  };
  const Row rows[] = {
      {"de", "key 94"},                         // <, the 102nd key
      {"-layout br -variant abnt2", "key 97"},  // /
      {"jp", "key 132"},                        // the yen key
      {"de", "keydown 108 key 24 keyup 108"},   // AltGr+Q, @
      {"de", "keydown 108 key 26 keyup 108"},   // AltGr+E, a euro sign the code page lacks
      {"us", "key ctrl+shift+6"},               // 0x1E
      {"us", "key ctrl+shift+minus"},           // 0x1F
      {"us", "key ctrl+shift+2"},               // 0x00
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.layout) + ": " + row.keys);
    Start();
    server_->Shell(std::string("setxkbmap ") + row.layout);
    server_->XDoTool(row.keys);
    EXPECT_TRUE(Ends(0)) << program_->ExitCode() << program_->Errors();
  }
}

TEST(ScribbleWithoutAScreen, SaysTheModeIsNotSupportedAndEndsWith0) {
  XProgram program(nullptr, {kProgram}, {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="});
  ASSERT_TRUE(program.WaitForExit(kLongWait));
  EXPECT_EQ(program.ExitCode(), 0);
  EXPECT_EQ(program.Output(), "Required video mode is not supported..\r\n");
}

}  // namespace
}  // namespace karn::testing
