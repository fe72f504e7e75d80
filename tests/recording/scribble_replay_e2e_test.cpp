// scribble recorded and replayed end to end: sessions recorded in a real window under Xvfb
// (strokes, a pick, a fill, keys, Alt+Tab away and back, a screen that changes size, Wayland)
// replay to the same page at every key and the same exit code on another X server, in a
// terminal and without any display; the page digest a recording keeps is the screenshot's;
// a recording that cannot be replayed is refused before a window is made.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/recording/scratch_folder.h"
#include "tests/support/processes.h"
#include "tests/support/tmux_window.h"
#include "tests/support/weston.h"
#include "tests/support/x_server.h"

namespace karn::testing {
namespace {

const std::string kProgram = SCRIBBLE_PROGRAM;
constexpr double kLongWait = 30;

// What the user does to the window of a recorded run.
class Desk {
 public:
  Desk(const XServer& screen, const ScratchFolder& folder, int width, int height)
      : screen_(screen), folder_(folder), width_(width), height_(height) {}

  // The pointer shows at (x, y) (of the page) over black: a pixel of the arrow's second row
  // is lit.
  bool PointerAt(int x, int y) {
    return WaitUntil([&] { return screen_.PixelColour(x + 3, y + 1) != "srgb(0,0,0)"; }, kLongWait);
  }
  void MoveTo(int x, int y) {
    screen_.XDoTool("mousemove " + std::to_string(x) + " " + std::to_string(y));
    ASSERT_TRUE(PointerAt(x, y)) << "pointer at " << x << ", " << y;
  }
  void Do(const std::string& xdotool) { screen_.XDoTool(xdotool); }
  // A stroke with the left button through the points: the first move only starts it.
  void Stroke(std::initializer_list<std::pair<int, int>> points) {
    const auto [x, y] = *points.begin();
    MoveTo(x, y);
    Do("mousedown 1");
    MoveTo(x + 1, y);
    for (const auto& [toX, toY] : points) MoveTo(toX, toY);
    Do("mouseup 1");
  }
  // The SHA-256 of a screenshot of the screen as a binary PPM.
  std::string ScreenDigest() {
    const std::string shot = folder_.File("shot.ppm");
    screen_.Shell("import -window root -depth 8 ppm:" + shot);
    if (std::filesystem::file_size(shot) != 15u + static_cast<size_t>(width_) * height_ * 3) {
      return "";
    }
    return RunShell("sha256sum " + shot).substr(0, 64);
  }
  // The screen once it has come to rest: two screenshots a moment apart the same.
  std::string SettledDigest() {
    std::string last;
    std::string now;
    WaitUntil(
        [&] {
          last = now;
          now = ScreenDigest();
          return !now.empty() && now == last;
        },
        kLongWait);
    return now;
  }
  const XServer& Screen() const { return screen_; }

 private:
  const XServer& screen_;
  const ScratchFolder& folder_;
  int width_;
  int height_;
};

struct Session {
  const char* name;
  // Draws; the test then presses Escape.
  std::function<void(Desk&)> act;
};

const Session kSessions[] = {
    {"Stroke",
     [](Desk& desk) {
       desk.Stroke({{100, 100}, {200, 120}, {220, 220}});
       desk.MoveTo(400, 300);
     }},
    {"PickThenStroke",
     [](Desk& desk) {
       desk.MoveTo(320, 470);
       desk.Do("click 1");
       desk.Stroke({{50, 50}, {150, 80}});
       desk.MoveTo(300, 300);
     }},
    {"Fill",
     [](Desk& desk) {
       desk.Stroke({{100, 100}, {180, 100}, {180, 180}, {100, 180}, {100, 100}});
       desk.MoveTo(213, 470);
       desk.Do("click 1");
       desk.MoveTo(140, 140);
       desk.Do("click 3");
       desk.MoveTo(400, 300);
     }},
    {"KeysWithoutKeyCodes",
     [](Desk& desk) {
       desk.MoveTo(200, 200);
       desk.Do("key Shift_L");
       desk.Do("key Prior");
       desk.Do("key Shift_L");
       desk.MoveTo(250, 200);
     }},
    {"AltTabAwayAndBack",
     [](Desk& desk) {
       desk.Stroke({{100, 100}, {300, 250}});
       desk.MoveTo(400, 300);
       // Tab let go before Alt, as xdotool's alt+Tab does; another window takes the focus and
       // gives it back, as no window manager does here.
       desk.Do("keydown Alt_L key Tab keyup Alt_L");
       XProgram other(&desk.Screen(), {"xlogo", "-geometry", "100x100+500+20"});
       std::string id;
       ASSERT_TRUE(WaitUntil(
           [&] {
             id = desk.Screen().XDoTool("search --onlyvisible --name '^xlogo$'");
             return !id.empty();
           },
           kLongWait));
       desk.Do("windowfocus " + id.substr(0, id.find('\n')));
       const std::string program =
           desk.Screen().XDoTool("search --onlyvisible --name '^" + kProgram + "$'");
       desk.Do("windowfocus " + program.substr(0, program.find('\n')));
       ASSERT_TRUE(WaitUntil(
           [&] { return desk.Screen().XDoTool("getwindowfocus getwindowname") == kProgram + "\n"; },
           kLongWait));
       desk.Stroke({{420, 320}, {500, 350}});
       desk.MoveTo(450, 200);
     }},
};

// The last page digest of a recording: the page at its last key press.
std::string LastPageDigest(const std::string& recording) {
  const std::string text = ReadFile(recording);
  const size_t at = text.rfind("\"p\", \"pixels ");
  return at == std::string::npos ? "" : text.substr(at + 13, 64);
}

class ScribbleReplayEndToEnd : public ::testing::TestWithParam<Session> {
 protected:
  // Records the session on an Xvfb of 640 x 480; answers the screen's digest before the last
  // key.
  std::string Record(const Session& session) {
    XServer server(640, 480, false);
    EXPECT_TRUE(server.Ready());
    XProgram program(&server, {kProgram}, {"KARN_RECORD=" + recording_});
    Desk desk(server, folder_, 640, 480);
    EXPECT_TRUE(desk.PointerAt(319, 239)) << program.Errors();
    session.act(desk);
    const std::string shown = desk.SettledDigest();
    desk.Do("key Escape");
    EXPECT_TRUE(program.WaitForExit(kLongWait));
    EXPECT_EQ(program.ExitCode(), 0) << program.Errors();
    return shown;
  }

  // Replays without a screen, as fast as the program takes input: it comes to the recorded
  // pages and exit code, and says nothing.
  void ExpectReplayWithoutADisplay() {
    int status = 0;
    RunShell("env -u DISPLAY -u WAYLAND_DISPLAY KARN_REPLAY=" + recording_ +
                 " KARN_REPLAY_SPEED=0 " + kProgram + " </dev/null >/dev/null 2>" +
                 folder_.File("errors"),
             status);
    const std::string errors = ReadFile(folder_.File("errors"));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << " " << errors;
    EXPECT_EQ(errors, "");
  }

  ScratchFolder folder_;
  std::string recording_ = folder_.File("session.cast");
};

TEST_P(ScribbleReplayEndToEnd, ComesToTheSamePageOnAnotherScreenInATerminalAndWithoutAny) {
  const std::string shown = Record(GetParam());
  // The page at the last key is what the screen showed.
  EXPECT_EQ(LastPageDigest(recording_), shown);

  {  // On another X server, whose screen is larger.
    XServer server(1024, 768, false);
    ASSERT_TRUE(server.Ready());
    XProgram program(&server, {kProgram}, {"KARN_REPLAY=" + recording_, "KARN_REPLAY_SPEED=0"});
    ASSERT_TRUE(program.WaitForExit(kLongWait));
    EXPECT_EQ(program.ExitCode(), 0) << program.Errors();
    EXPECT_EQ(program.Errors(), "");
  }
  {  // In a terminal that shows no images: the page in half blocks.
    TmuxWindow window("env -u DISPLAY KARN_DISPLAY=terminal KARN_REPLAY=" + recording_ +
                          " KARN_REPLAY_SPEED=0 " + kProgram + " 2>" + folder_.File("errors"),
                      100, 40);
    ASSERT_TRUE(WaitUntil([&] { return window.Ended(); }, kLongWait)) << window.ScreenText();
    EXPECT_EQ(window.ExitCode(), "0") << ReadFile(folder_.File("errors"));
  }
  ExpectReplayWithoutADisplay();
}

INSTANTIATE_TEST_SUITE_P(Sessions, ScribbleReplayEndToEnd, ::testing::ValuesIn(kSessions),
                         [](const auto& info) { return std::string(info.param.name); });

// Xephyr, whose screen changes size while it runs (xrandr), in an Xvfb of its own: the
// recording holds the input in the mode's pixels, whatever the screen's size.
TEST_F(ScribbleReplayEndToEnd, AScreenThatChangesSizeWhileRecordingReplaysTheSame) {
  XServer host(1700, 1300, false);
  ASSERT_TRUE(host.Ready());
  XProgram nested(&host, {"Xephyr", "-displayfd", "1", "-screen", "1280x960", "-resizeable",
                          "-nolisten", "tcp"});
  ASSERT_TRUE(nested.WaitForText("\n", kLongWait)) << nested.Errors();
  const std::string display = ":" + nested.Output().substr(0, nested.Output().find('\n'));
  auto shell = [&](const std::string& command) {
    return RunShell("DISPLAY=" + display + " " + command + " 2>/dev/null");
  };
  XProgram program(nullptr, {kProgram}, {"DISPLAY=" + display, "KARN_RECORD=" + recording_});
  // At 1280 x 960 the page is shown twice as large: (x, y) of the page is at (2x, 2y).
  auto lit = [&](int x, int y) {
    return shell("import -window root -depth 8 -crop 1x1+" + std::to_string(x) + "+" +
                 std::to_string(y) + " +repage -format '%[pixel:p{0,0}]' info:") != "srgb(0,0,0)";
  };
  ASSERT_TRUE(WaitUntil([&] { return lit(2 * 322, 2 * 240); }, kLongWait)) << program.Errors();
  shell("xdotool mousemove 200 200 mousedown 1");
  ASSERT_TRUE(WaitUntil([&] { return lit(2 * 103, 2 * 101); }, kLongWait));
  shell("xdotool mousemove 202 200 mousemove 400 300");
  ASSERT_TRUE(WaitUntil([&] { return lit(2 * 203, 2 * 151); }, kLongWait));
  shell("xrandr -s 640x480");
  // At 640 x 480, 1:1: the stroke goes on.
  shell("xdotool mousemove 300 150");
  ASSERT_TRUE(WaitUntil([&] { return lit(303, 151); }, kLongWait));
  shell("xdotool mouseup 1 key Escape");
  ASSERT_TRUE(program.WaitForExit(kLongWait));
  EXPECT_EQ(program.ExitCode(), 0) << program.Errors();
  ExpectReplayWithoutADisplay();
}

// On Wayland (weston in Xvfb): recorded there, replayed without a display.
TEST_F(ScribbleReplayEndToEnd, ARecordingMadeOnWaylandReplaysWithoutADisplay) {
  WestonServer weston(640, 480, 800, 600);
  ASSERT_TRUE(weston.Ready()) << weston.Log();
  std::vector<std::string> environment = weston.ClientEnvironment();
  environment.push_back("KARN_RECORD=" + recording_);
  XProgram program(nullptr, {kProgram}, environment);
  Desk desk(weston.X(), folder_, 800, 600);
  weston.X().XDoTool("mousemove 100 100");
  ASSERT_TRUE(desk.PointerAt(100, 100)) << program.Errors();
  desk.Stroke({{100, 100}, {250, 200}});
  desk.MoveTo(300, 300);
  desk.Do("key Escape");
  ASSERT_TRUE(program.WaitForExit(kLongWait));
  EXPECT_EQ(program.ExitCode(), 0) << program.Errors();
  ExpectReplayWithoutADisplay();
}

TEST_F(ScribbleReplayEndToEnd, ARecordingThatCannotBeReplayedIsRefusedBeforeAWindowIsMade) {
  Record(kSessions[0]);
  std::string text = ReadFile(recording_);
  const size_t motion = text.find("motion x=");
  ASSERT_NE(motion, std::string::npos);
  text.replace(motion, 9, "motion z=");
  std::ofstream(recording_, std::ios::binary | std::ios::trunc) << text;
  const size_t line = std::count(text.begin(), text.begin() + static_cast<long>(motion), '\n') + 1;

  XServer server(640, 480, false);
  ASSERT_TRUE(server.Ready());
  XProgram program(&server, {kProgram}, {"KARN_REPLAY=" + recording_});
  ASSERT_TRUE(program.WaitForExit(kLongWait));
  EXPECT_EQ(program.ExitCode(), 2);
  EXPECT_EQ(program.Errors(), "KARN_REPLAY=" + recording_ + ": cannot be replayed: line " +
                                  std::to_string(line) + " is no display event.\n");
  EXPECT_EQ(server.Shell("xwininfo -root -children | grep -c '\"" + kProgram + "\"'"), "0\n");
}

}  // namespace
}  // namespace karn::testing
