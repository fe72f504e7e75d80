// scribble when the display is not an ordinary screen (a video driver that shows nothing, a
// second screen, an X server that goes away or stops answering), and the keys that do and do
// not end it. The real program under Xvfb.

#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "tests/scribble/scribble_screen.h"
#include "tests/support/tmux_window.h"
#include "tests/support/x_server.h"

namespace karn {
namespace {

using testing::WaitUntil;
using testing::XProgram;
using testing::XServer;

const std::string kProgram = SCRIBBLE_PROGRAM;
constexpr double kLongWait = 20;
const std::string kNoMode = "Required video mode is not supported..\r\n";

class ScribbleDriverThatShowsNothing : public ::testing::TestWithParam<const char*> {};

TEST_P(ScribbleDriverThatShowsNothing, IsRefusedLikeNoScreen) {
  XServer server(640, 480, false);
  ASSERT_TRUE(server.Ready());
  XProgram program(&server, {kProgram}, {std::string("SDL_VIDEODRIVER=") + GetParam()});
  ASSERT_TRUE(program.WaitForExit(kLongWait));
  EXPECT_EQ(program.ExitCode(), 0);
  EXPECT_EQ(program.Output(), kNoMode);
  EXPECT_NE(program.Errors().find(GetParam()), std::string::npos) << program.Errors();
}

INSTANTIATE_TEST_SUITE_P(Drivers, ScribbleDriverThatShowsNothing,
                         ::testing::Values("dummy", "offscreen", "evdev"));

}  // namespace
}  // namespace karn

namespace karn::testing {
namespace {

// An X server of 256 colours (an 8-bit PseudoColor visual): the window shows the page in the
// mode's own colours, exactly, through a colormap of its own.
class ScribbleOnAScreenOf256Colours : public ::testing::Test, protected ScribbleScreen {};

TEST_F(ScribbleOnAScreenOf256Colours, ShowsThePageInItsOwnColours) {
  OpenScreen(640, 480, WindowManager::None, 8);
  ASSERT_TRUE(server_->Ready());
  Start();
  Stroke(100, 300, 100);
  MoveTo(400, 300);
  EXPECT_TRUE(WaitForScreen(expected_.WithPointerAt(400, 300), kLongWait))
      << Differences(expected_.WithPointerAt(400, 300));
  server_->XDoTool("key Escape");
  EXPECT_TRUE(Ends(0)) << program_->ExitCode() << program_->Errors();
}

}  // namespace
}  // namespace karn::testing

namespace karn {
namespace {

// A screen too small for the mode, with standard output closed: the X connection does not
// take the output's number, so the message goes nowhere, and the failed write is a run-time
// error in the message box.
TEST(ScribbleWithItsOutputClosed, ReportsTheFailedWriteInTheMessageBox) {
  XServer server(320, 200, false);
  ASSERT_TRUE(server.Ready());
  XProgram program(&server, {"sh", "-c", "exec \"$0\" >&-", kProgram});
  std::string box;
  ASSERT_TRUE(WaitUntil(
      [&] {
        box = server.Shell("xwininfo -root -tree | grep '\"Error!\"' | awk '{print $1}'");
        return !box.empty();
      },
      kLongWait))
      << program.Errors() << server.Shell("xwininfo -root -tree");
  server.XDoTool("windowfocus --sync " + box.substr(0, box.find('\n')) + " key Return");
  ASSERT_TRUE(program.WaitForExit(kLongWait));
  EXPECT_EQ(program.ExitCode(), 4);
  EXPECT_EQ(program.Errors().rfind("Error!: RunError #305 at ", 0), 0u) << program.Errors();
}

// The window covers the screen DISPLAY names, and only that one.
TEST(ScribbleOnASecondScreen, OpensItsWindowThere) {
  XServer server(640, 480, false, 2);
  ASSERT_TRUE(server.Ready());
  XProgram program(nullptr, {kProgram}, {"DISPLAY=" + server.Display() + ".1"});
  auto windowsOn = [&](int screen) {
    return server.Shell("env DISPLAY=" + server.Display() + "." + std::to_string(screen) +
                        " xwininfo -root -children | grep -c -F '\"" + kProgram + "\"'");
  };
  EXPECT_TRUE(WaitUntil([&] { return windowsOn(1) == "1\n"; }, kLongWait))
      << windowsOn(1) << program.Errors();
  EXPECT_EQ(windowsOn(0), "0\n");
  server.Shell("env DISPLAY=" + server.Display() + ".1 xdotool key Escape");
  ASSERT_TRUE(program.WaitForExit(kLongWait));
  EXPECT_EQ(program.ExitCode(), 0) << program.Errors();
}

// The picture is up: the pointer arrow shows white in the middle of the black drawing area.
bool Showing(const XServer& server) {
  return WaitUntil([&] { return server.PixelColour(322, 240) == "srgb(252,252,252)"; }, kLongWait);
}

// How the display goes away under a running program.
struct DisplayLoss {
  const char* name;
  void (*cause)(const XServer& server);
};

void PrintTo(const DisplayLoss& loss, std::ostream* out) {
  *out << loss.name;
}

class ScribbleLosingTheDisplay : public ::testing::TestWithParam<DisplayLoss> {};

TEST_P(ScribbleLosingTheDisplay, SaysSoAndEndsWith4) {
  XServer server(640, 480, false);
  ASSERT_TRUE(server.Ready());
  XProgram program(&server, {kProgram});
  ASSERT_TRUE(Showing(server)) << program.Errors();
  GetParam().cause(server);
  ASSERT_TRUE(program.WaitForExit(kLongWait));
  EXPECT_EQ(program.ExitCode(), 4) << program.Errors();
  EXPECT_EQ(program.Errors().rfind("The display ", 0), 0u) << program.Errors();
  EXPECT_EQ(program.Errors().find("X connection to"), std::string::npos) << program.Errors();
  EXPECT_EQ(program.Errors().find("X Error of failed request"), std::string::npos)
      << program.Errors();
}

std::string WindowCommand(const std::string& command) {
  return "search --name '^" + kProgram + "$' " + command;
}

INSTANTIATE_TEST_SUITE_P(
    Losses, ScribbleLosingTheDisplay,
    ::testing::Values(
        DisplayLoss{"ServerEnds", [](const XServer& server) { server.SignalServer(SIGTERM); }},
        DisplayLoss{"ClientKilled",
                    [](const XServer& server) { server.XDoTool(WindowCommand("windowkill")); }},
        DisplayLoss{"WindowDestroyed",
                    [](const XServer& server) { server.XDoTool(WindowCommand("windowclose")); }}),
    [](const auto& info) { return std::string(info.param.name); });

// F10 and Alt are system keys, with or without another key; Alt pressed while Ctrl is held
// is not.
TEST(ScribbleKeys, SystemKeysDoNotEndItCtrlThenAltDoes) {
  XServer server(640, 480, false);
  ASSERT_TRUE(server.Ready());
  XProgram program(&server, {kProgram});
  ASSERT_TRUE(Showing(server)) << program.Errors();
  for (const char* key : {"F10", "Alt_L", "alt+x", "alt+F9"}) {
    server.XDoTool(std::string("key ") + key);
    EXPECT_FALSE(program.WaitForExit(0.5)) << key;
  }
  server.XDoTool("key ctrl+Alt_L");
  ASSERT_TRUE(program.WaitForExit(kLongWait));
  EXPECT_EQ(program.ExitCode(), 0) << program.Errors();
}

// A stopped X server answers nothing: the way out does not wait on it.
struct QuitSignals {
  int signal;
  int count;
};

void PrintTo(const QuitSignals& quit, std::ostream* out) {
  *out << quit.count << " x " << quit.signal;
}

class ScribbleOnAStoppedServer : public ::testing::TestWithParam<QuitSignals> {};

TEST_P(ScribbleOnAStoppedServer, EndsWith255) {
  XServer server(640, 480, false);
  ASSERT_TRUE(server.Ready());
  XProgram program(&server, {kProgram});
  ASSERT_TRUE(Showing(server)) << program.Errors();
  server.SignalServer(SIGSTOP);
  for (int i = 0; i < GetParam().count; ++i) program.Signal(GetParam().signal);
  const bool ended = program.WaitForExit(kLongWait);
  server.SignalServer(SIGCONT);
  ASSERT_TRUE(ended);
  EXPECT_EQ(program.ExitCode(), 255) << program.Errors();
}

INSTANTIATE_TEST_SUITE_P(Signals, ScribbleOnAStoppedServer,
                         ::testing::Values(QuitSignals{SIGINT, 1}, QuitSignals{SIGINT, 3},
                                           QuitSignals{SIGHUP, 2}),
                         [](const auto& info) {
                           return std::string(info.param.signal == SIGINT ? "Sigint" : "Sighup") +
                                  "Times" + std::to_string(info.param.count);
                         });

}  // namespace
}  // namespace karn
