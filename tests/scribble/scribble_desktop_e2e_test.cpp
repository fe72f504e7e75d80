// scribble through a desktop's life, end to end under Xvfb with and without window managers:
// other windows take the focus and go, buttons are let go elsewhere, the program is switched
// away and back. The drawing is compared with the library's drawing of the same strokes, or
// measured by its lit pixels where plain moves of the pointer change none of them.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "apps/scribble/scribble.h"
#include "tests/scribble/scribble_screen.h"
#include "tests/support/processes.h"
#include "tests/support/x_server.h"

namespace karn::testing {
namespace {

const std::string kProgram = SCRIBBLE_PROGRAM;
constexpr double kLongWait = 20;
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kDividingRow = kHeight - 1 - kBandHeight;
constexpr int kDrawingAreaPixels = kWidth * kDividingRow;

struct LitPixels {
  int drawingArea = -1;  // -1: no screenshot
  int band = -1;
};

class ScribbleDesktop : public ::testing::TestWithParam<WindowManager>, protected ScribbleScreen {
 protected:
  void SetUp() override {
    OpenScreen(kWidth, kHeight, GetParam());
    ASSERT_TRUE(server_->Ready());
  }

  // Lit pixels of the drawing area and of the band, the dividing row left out.
  LitPixels Count() {
    const std::vector<Rgb> shot = Shot();
    LitPixels lit;
    if (shot.empty()) return lit;
    lit = LitPixels{0, 0};
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (shot[y * kWidth + x] == Rgb{0, 0, 0}) continue;
        if (y < kDividingRow) ++lit.drawingArea;
        if (y > kDividingRow) ++lit.band;
      }
    }
    return lit;
  }

  std::string ActiveWindowName() { return server_->XDoTool("getactivewindow getwindowname"); }

  // An xlogo over the given place, and its window id once it is mapped.
  std::string ShowOtherWindow(std::unique_ptr<XProgram>& other, const std::string& geometry) {
    other = std::make_unique<XProgram>(server_.get(),
                                       std::vector<std::string>{"xlogo", "-geometry", geometry});
    std::string id;
    WaitUntil(
        [&] {
          id = server_->XDoTool("search --onlyvisible --name '^xlogo$'");
          return !id.empty();
        },
        kLongWait);
    if (!id.empty() && id.back() == '\n') id.pop_back();
    return id;
  }
};

std::string DesktopName(const ::testing::TestParamInfo<WindowManager>& info) {
  return WindowManagerName(info.param);
}

class ScribbleWithoutAWindowManager : public ScribbleDesktop {
 protected:
  std::string FocusWindowName() { return server_->XDoTool("getwindowfocus getwindowname"); }
  void Focus(const std::string& id, const std::string& name) {
    server_->XDoTool("windowfocus " + id);
    ASSERT_TRUE(WaitUntil([&] { return FocusWindowName() == name + "\n"; }, kLongWait))
        << FocusWindowName();
  }
  std::string ProgramWindow() {
    std::string id = server_->XDoTool("search --onlyvisible --name '^" + kProgram + "$'");
    return id.substr(0, id.find('\n'));
  }
};

// Where Alt+Tab reaches the program (no window manager, i3): an Alt+Tab that switches
// nothing, drawing after it, then the focus away and back, twice (the second time without an
// Alt+Tab). Each return shows the whole page as it was, and moves leave no arrow behind.
class ScribbleWhereAltTabReachesIt : public ScribbleWithoutAWindowManager {
 protected:
  // Away and back: i3 switches workspaces; without a window manager another window takes the
  // focus and goes, and a click brings it back.
  void AwayAndBack() {
    if (GetParam() == WindowManager::I3) {
      server_->XDoTool("key alt+2");
      ASSERT_TRUE(
          WaitUntil([&] { return server_->WindowGeometries(kProgram).empty(); }, kLongWait));
      server_->XDoTool("key alt+1");
      ASSERT_TRUE(
          WaitUntil([&] { return server_->WindowGeometries(kProgram).size() == 1; }, kLongWait));
      return;
    }
    const std::string program = ProgramWindow();
    std::unique_ptr<XProgram> other;
    const std::string id = ShowOtherWindow(other, "100x100+500+20");
    ASSERT_FALSE(id.empty());
    Focus(id, "xlogo");
    other.reset();
    ASSERT_TRUE(WaitUntil([&] { return FocusWindowName() != "xlogo\n"; }, kLongWait));
    server_->XDoTool("click 1");  // without a move: draws nothing
    ASSERT_TRUE(WaitUntil([&] { return FocusWindowName() == kProgram + "\n"; }, kLongWait))
        << FocusWindowName();
  }
};

TEST_P(ScribbleWhereAltTabReachesIt, DrawingAfterAnAltTabOutlivesTheFocusGoingAndComingBack) {
  Start();
  Stroke(100, 300, 100);
  // Tab let go before Alt (xdotool's alt+Tab lets go of Alt first); nothing switches.
  server_->XDoTool("keydown Alt_L key Tab keyup Alt_L");
  Stroke(100, 300, 200);
  MoveTo(400, 300);
  ASSERT_TRUE(WaitForScreen(expected_.WithPointerAt(400, 300), kLongWait))
      << Differences(expected_.WithPointerAt(400, 300));
  for (int trip = 1; trip <= 2; ++trip) {
    SCOPED_TRACE("round trip " + std::to_string(trip));
    AwayAndBack();
    EXPECT_TRUE(WaitForScreen(expected_.WithPointerAt(400, 300), kLongWait))
        << Differences(expected_.WithPointerAt(400, 300));
    MoveTo(420, 320);
    EXPECT_TRUE(WaitForScreen(expected_.WithPointerAt(420, 320), kLongWait))
        << Differences(expected_.WithPointerAt(420, 320));
    MoveTo(400, 300);
  }
  Stroke(400, 500, 300);
  MoveTo(450, 200);
  EXPECT_TRUE(WaitForScreen(expected_.WithPointerAt(450, 200), kLongWait))
      << Differences(expected_.WithPointerAt(450, 200));
  server_->XDoTool("key Escape");
  EXPECT_TRUE(Ends(0)) << program_->ExitCode() << program_->Errors();
}

INSTANTIATE_TEST_SUITE_P(Desktops, ScribbleWhereAltTabReachesIt,
                         ::testing::Values(WindowManager::None, WindowManager::I3), DesktopName);

// Focus taken where no window manager gives it back: by a window that then goes from under
// the pointer, by one elsewhere that goes (a click brings the focus back), and by the
// program's own window unmapped and mapped again. Drawing works after each, and Esc ends it.
TEST_P(ScribbleWithoutAWindowManager, TheFocusComesBackAfterAnyStealWithThePointerOrAClick) {
  enum class Steal { WindowUnderThePointer, WindowElsewhereThenAClick, UnmappedAndMapped };
  for (const Steal steal :
       {Steal::WindowUnderThePointer, Steal::WindowElsewhereThenAClick, Steal::UnmappedAndMapped}) {
    SCOPED_TRACE(steal == Steal::WindowUnderThePointer       ? "a window under the pointer"
                 : steal == Steal::WindowElsewhereThenAClick ? "a window elsewhere, a click"
                                                             : "unmapped and mapped");
    Start();
    const std::string program = ProgramWindow();
    MoveTo(300, 200);
    if (steal == Steal::UnmappedAndMapped) {
      server_->XDoTool("windowunmap --sync " + program);
      server_->XDoTool("windowmap --sync " + program);
    } else {
      std::unique_ptr<XProgram> other;
      const bool underThePointer = steal == Steal::WindowUnderThePointer;
      const std::string id =
          ShowOtherWindow(other, underThePointer ? "200x200+200+100" : "100x100+500+20");
      ASSERT_FALSE(id.empty());
      Focus(id, "xlogo");
      other.reset();
      ASSERT_TRUE(WaitUntil([&] { return ProgramWindow() == program; }, kLongWait));
      if (!underThePointer) {
        ASSERT_TRUE(WaitUntil([&] { return FocusWindowName() != "xlogo\n"; }, kLongWait));
        server_->XDoTool("click 1");
      }
    }
    ASSERT_TRUE(WaitUntil([&] { return FocusWindowName() == kProgram + "\n"; }, kLongWait))
        << FocusWindowName();
    MoveTo(300, 300);
    const int before = Count().drawingArea;
    server_->XDoTool("mousedown 1");
    MoveTo(301, 300);
    MoveTo(400, 300);
    server_->XDoTool("mouseup 1");
    MoveTo(450, 200);
    EXPECT_GE(Count().drawingArea, before + 90);
    server_->XDoTool("key Escape");
    EXPECT_TRUE(Ends(0)) << program_->ExitCode() << program_->Errors();
  }
}

INSTANTIATE_TEST_SUITE_P(Desktops, ScribbleWithoutAWindowManager,
                         ::testing::Values(WindowManager::None), DesktopName);

// A run-time error (an access violation, here raised from outside while the program waits for
// input) shows its box over the screen with the focus, with or without a window manager;
// Return answers it, and the program ends with the run-time error's code. While it shows, a
// second quit signal ends the program.
class ScribbleShowingItsErrorBox : public ScribbleDesktop {
 protected:
  void ShowErrorBox() {
    Start();
    program_->Signal(SIGSEGV);
    ASSERT_TRUE(
        WaitUntil([&] { return server_->XDoTool("getwindowfocus -f getwindowname") == "Error!\n"; },
                  kLongWait))
        << program_->Errors() << server_->Shell("xwininfo -name 'Error!'");
    // Nothing of the program's window covers it.
    EXPECT_TRUE(WaitUntil([&] { return server_->WindowGeometries(kProgram).empty(); }, kLongWait));
  }
};

TEST_P(ScribbleShowingItsErrorBox, ReturnAnswersIt) {
  ShowErrorBox();
  server_->XDoTool("key Return");
  EXPECT_TRUE(Ends(4)) << program_->ExitCode();
  EXPECT_NE(program_->Errors().find("RunError #216"), std::string::npos) << program_->Errors();
}

TEST_P(ScribbleShowingItsErrorBox, ASecondQuitSignalEndsIt) {
  ShowErrorBox();
  program_->Signal(SIGTERM);
  EXPECT_FALSE(program_->WaitForExit(0.3));
  program_->Signal(SIGINT);
  EXPECT_TRUE(Ends(255)) << program_->ExitCode();
}

INSTANTIATE_TEST_SUITE_P(Desktops, ScribbleShowingItsErrorBox,
                         ::testing::Values(WindowManager::None, WindowManager::Openbox,
                                           WindowManager::Fluxbox, WindowManager::I3),
                         DesktopName);

class ScribbleUnderAWindowManager : public ScribbleDesktop {};

// A new window under the pointer takes the focus and the pointer in the middle of a drag; the
// button is let go there and the window goes. The left button was drawing a stroke, the right
// one was held over the band, where it fills nothing.
TEST_P(ScribbleUnderAWindowManager, AButtonLetGoInAnotherWindowIsUpWhenTheFocusComesBack) {
  for (const int button : {1, 3}) {
    SCOPED_TRACE(button == 1 ? "left button" : "right button");
    Start();
    const int row = button == 1 ? 100 : kHeight - 10;
    MoveTo(100, row);
    server_->XDoTool("mousedown " + std::to_string(button));
    MoveTo(110, row);
    MoveTo(200, row);
    std::unique_ptr<XProgram> other;
    ASSERT_FALSE(ShowOtherWindow(other, "200x200+150+50").empty());
    ASSERT_TRUE(WaitUntil([&] { return ActiveWindowName() == "xlogo\n"; }, kLongWait));
    server_->XDoTool("mousemove 250 150");
    server_->XDoTool("mouseup " + std::to_string(button));
    other.reset();
    ASSERT_TRUE(WaitUntil([&] { return ActiveWindowName() == kProgram + "\n"; }, kLongWait));

    // Plain moves over black: the pointer moves, nothing is drawn.
    MoveTo(300, 300);
    const LitPixels before = Count();
    MoveTo(400, 320);
    MoveTo(450, 200);
    const LitPixels after = Count();
    EXPECT_EQ(after.drawingArea, before.drawingArea);
    EXPECT_LT(after.drawingArea, kDrawingAreaPixels / 10) << "the drawing area was filled";

    // The next stroke draws.
    MoveTo(300, 400);
    server_->XDoTool("mousedown 1");
    MoveTo(301, 400);
    MoveTo(400, 400);
    server_->XDoTool("mouseup 1");
    MoveTo(450, 200);
    EXPECT_GE(Count().drawingArea, after.drawingArea + 90);
    server_->XDoTool("key Escape");
    EXPECT_TRUE(Ends(0)) << program_->ExitCode() << program_->Errors();
  }
}

INSTANTIATE_TEST_SUITE_P(Desktops, ScribbleUnderAWindowManager,
                         ::testing::Values(WindowManager::Openbox), DesktopName);

// Another client unmaps the window and maps it again: the window manager withdrew it and
// forgot that it was full screen; the program asks again, and the whole page shows as before
// (not under icewm's task bar, nor moved down by i3's title).
TEST_P(ScribbleDesktop, StaysFullScreenWhenAnotherClientMapsItAgain) {
  Start();
  const std::string id = server_->XDoTool("search --name '^" + kProgram + "$'");
  ASSERT_FALSE(id.empty());
  const std::string window = id.substr(0, id.find('\n'));
  server_->XDoTool("windowunmap --sync " + window);
  server_->XDoTool("windowmap --sync " + window);
  EXPECT_TRUE(WaitUntil(
      [&] {
        return server_->WindowGeometries(kProgram) == std::vector<std::string>{"640x480+0+0"};
      },
      kLongWait))
      << server_->WindowGeometries(kProgram).size();
  EXPECT_TRUE(WaitForScreen(expected_.WithPointerAt(319, 239), kLongWait))
      << Differences(expected_.WithPointerAt(319, 239));
  server_->XDoTool("key Escape");
  EXPECT_TRUE(Ends(0)) << program_->ExitCode() << program_->Errors();
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, ScribbleDesktop,
                         ::testing::Values(WindowManager::None, WindowManager::Openbox,
                                           WindowManager::IceWM, WindowManager::I3),
                         DesktopName);

// Xephyr, which can change its screen's size while it runs (xrandr), in a window of an Xvfb
// of its own; with or without a window manager on it.
class ScribbleOnAResizedScreen : public ::testing::TestWithParam<WindowManager> {
 protected:
  void SetUp() override {
    host_ = std::make_unique<XServer>(1700, 1300, false);
    ASSERT_TRUE(host_->Ready());
    nested_ = std::make_unique<XProgram>(
        host_.get(), std::vector<std::string>{"Xephyr", "-displayfd", "1", "-screen", "1024x768",
                                              "-resizeable", "-nolisten", "tcp"});
    // Xephyr writes its display number once it accepts connections.
    ASSERT_TRUE(nested_->WaitForText("\n", kLongWait)) << nested_->Errors();
    display_ = ":" + nested_->Output().substr(0, nested_->Output().find('\n'));
    if (GetParam() != WindowManager::None) {
      windowManager_ = std::make_unique<WindowManagerProcess>(display_, GetParam());
      ASSERT_TRUE(windowManager_->Running());
    }
  }

  std::string Shell(const std::string& command) {
    return RunShell("DISPLAY=" + display_ + " " + command + " 2>/dev/null");
  }

  std::string ProgramGeometry() {
    const std::string info = Shell("xwininfo -name '" + kProgram + "'");
    auto field = [&](const std::string& label) {
      const size_t at = info.find(label);
      return at == std::string::npos ? std::string("?")
                                     : std::to_string(std::stoi(info.substr(at + label.size())));
    };
    return field("Width: ") + "x" + field("Height: ") + "+" + field("Absolute upper-left X: ") +
           "+" + field("Absolute upper-left Y: ");
  }

  bool Lit(int x, int y) {
    return Shell("import -window root -depth 8 -crop 1x1+" + std::to_string(x) + "+" +
                 std::to_string(y) + " +repage -format '%[pixel:p{0,0}]' info:") != "srgb(0,0,0)";
  }

  std::unique_ptr<XServer> host_;
  std::unique_ptr<XProgram> nested_;
  std::string display_;
  std::unique_ptr<WindowManagerProcess> windowManager_;
};

// Smaller, larger and back: the window covers the screen each time, the mode is shown as large
// as a whole factor allows, centred, band included, and the pointer lands where it shows.
TEST_P(ScribbleOnAResizedScreen, TheWindowCoversTheScreenAtItsNewSizeAndTheModeIsScaledAgain) {
  XProgram program(nullptr, {kProgram}, {"DISPLAY=" + display_});
  ASSERT_TRUE(WaitUntil([&] { return ProgramGeometry() == "1024x768+0+0"; }, kLongWait))
      << ProgramGeometry() << program.Errors();
  struct Size {
    int width;
    int height;
  };
  for (const Size size : {Size{800, 600}, Size{1600, 1200}, Size{1024, 768}}) {
    const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
    SCOPED_TRACE(name);
    Shell("xrandr -s " + name);
    EXPECT_TRUE(WaitUntil([&] { return ProgramGeometry() == name + "+0+0"; }, kLongWait))
        << ProgramGeometry();
    const int scale = std::max(1, std::min(size.width / kWidth, size.height / kHeight));
    const int left = (size.width - kWidth * scale) / 2;
    const int top = (size.height - kHeight * scale) / 2;
    auto screenX = [&](int x) { return left + x * scale + scale / 2; };
    auto screenY = [&](int y) { return top + y * scale + scale / 2; };
    // Column 320 of the band, and the arrow's second row with the pointer at (600, 400).
    EXPECT_TRUE(WaitUntil([&] { return Lit(screenX(320), screenY(kHeight - 5)); }, kLongWait));
    Shell("xdotool mousemove " + std::to_string(screenX(600)) + " " + std::to_string(screenY(400)));
    EXPECT_TRUE(WaitUntil([&] { return Lit(screenX(603), screenY(401)); }, kLongWait));
  }
  Shell("xdotool key Escape");
  EXPECT_TRUE(program.WaitForExit(kLongWait));
  EXPECT_EQ(program.ExitCode(), 0) << program.Errors();
}

INSTANTIATE_TEST_SUITE_P(Desktops, ScribbleOnAResizedScreen,
                         ::testing::Values(WindowManager::None, WindowManager::Openbox,
                                           WindowManager::IceWM),
                         DesktopName);

}  // namespace
}  // namespace karn::testing
