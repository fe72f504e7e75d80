// scribble on Wayland, end to end: weston (X11 back end, kiosk shell, a 640x480 output) in
// Xvfb, scribble run with DISPLAY unset, driven by xdotool through weston and checked by
// screenshots of the output against the library's own drawing. A Wayland program cannot move
// the pointer: the pointer scribble draws must sit where the host's events put it, from the
// first frame on, and strokes must be drawn where the pointer went.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "apps/scribble/scribble.h"
#include "lib/graph/graph_state.h"
#include "lib/graph/lines.h"
#include "lib/graph/mouse.h"
#include "lib/graph/palette.h"
#include "lib/graph/pixel_routines.h"
#include "tests/graph/test_mode.h"
#include "tests/scribble/expected_picture.h"
#include "tests/scribble/scribble_screen.h"
#include "tests/support/processes.h"
#include "tests/support/weston.h"
#include "tests/support/x_server.h"

namespace karn::testing {
namespace {

const std::string kProgram = SCRIBBLE_PROGRAM;
constexpr double kLongWait = 30;
// The X screen is larger than weston's output, which lies at its origin.
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

// How frames reach weston: SDL's own choice, or its software renderer.
struct Presenter {
  const char* name;
  std::vector<std::string> environment;
};

void PrintTo(const Presenter& presenter, std::ostream* os) {
  *os << presenter.name;
}

class ScribbleOnWayland : public ::testing::TestWithParam<Presenter> {
 protected:
  void SetUp() override {
    weston_ = std::make_unique<WestonServer>(640, 480, kScreenWidth, kScreenHeight);
    ASSERT_TRUE(weston_->Ready()) << weston_->Log();
  }

  void Start() {
    std::vector<std::string> environment = weston_->ClientEnvironment();
    environment.insert(environment.end(), {"KARN_DISPLAY=", "SDL_VIDEODRIVER="});
    environment.insert(environment.end(), GetParam().environment.begin(),
                       GetParam().environment.end());
    program_ = std::make_unique<XProgram>(nullptr, std::vector<std::string>{kProgram}, environment);
  }

  const XServer& X() const { return weston_->X(); }

  // Where the X server has its pointer; weston's output lies at the screen's origin, so this
  // is the Wayland pointer's position on the output too.
  std::array<int, 2> HostPointer() const {
    std::stringstream location(X().XDoTool("getmouselocation --shell"));
    std::array<int, 2> position{-1, -1};
    std::string line;
    while (std::getline(location, line)) {
      if (line.rfind("X=", 0) == 0) position[0] = std::stoi(line.substr(2));
      if (line.rfind("Y=", 0) == 0) position[1] = std::stoi(line.substr(2));
    }
    return position;
  }

  // weston's output in a screenshot of the X screen.
  std::vector<Rgb> Shot() const {
    return ModePixelsOf(X(), "root", kScreenWidth, kScreenHeight, 1);
  }

  // Output pixels that differ from the page shown through the palette, the first few named.
  std::string Differences(const std::vector<uint8_t>& page) const {
    return testing::Differences(Shot(), page);
  }

  bool WaitForScreen(const std::vector<uint8_t>& page) const {
    return WaitUntil([&] { return Differences(page).empty(); }, kLongWait);
  }

  // The pointer shows at (x, y): a pixel inside the arrow's second row has its colour flipped.
  bool WaitForPointerAt(int x, int y) {
    return WaitUntil([&] { return expected_.PointerShows(Shot(), x, y); }, kLongWait);
  }

  // Moves the X pointer, and with it weston's; scribble must draw its pointer right under it.
  void MoveTo(int x, int y) {
    X().XDoTool("mousemove " + std::to_string(x) + " " + std::to_string(y));
    ASSERT_TRUE(WaitForPointerAt(x, y)) << "pointer at " << x << ", " << y;
  }

  std::unique_ptr<WestonServer> weston_;
  std::unique_ptr<XProgram> program_;
  ExpectedPicture expected_;
};

TEST_P(ScribbleOnWayland, DrawsTheStrokeUnderThePointerAndEscapeEndsItWith0) {
  // Xvfb starts with its pointer in the middle of its screen, inside weston's output and away
  // from the middle of scribble's page, where scribble asks for it.
  const std::array<int, 2> start = HostPointer();
  ASSERT_LT(start[0], 640 - 16);
  ASSERT_LT(start[1], 480 - 16);
  ASSERT_FALSE(start[0] == 319 && start[1] == 239);
  Start();
  // The first frame: the band, and the pointer where the host has it.
  ASSERT_TRUE(WaitForScreen(expected_.WithPointerAt(start[0], start[1])))
      << program_->Errors() << weston_->Log()
      << Differences(expected_.WithPointerAt(start[0], start[1]));

  MoveTo(100, 100);
  X().XDoTool("mousedown 1");
  MoveTo(101, 100);  // starts the stroke
  MoveTo(300, 100);
  MoveTo(300, 300);
  X().XDoTool("mouseup 1");
  expected_.Line(101, 100, 300, 100, 15);
  expected_.Line(300, 100, 300, 300, 15);

  const std::vector<Rgb> shot = Shot();
  ASSERT_FALSE(shot.empty());
  const Rgb stroke = PaletteColour(15);
  const Rgb black = PaletteColour(0);
  int drawn = 0;
  int offset = 0;
  for (int along = 0; along < 200; ++along) {
    drawn += shot[100 * 640 + 101 + along] == stroke;    // (101, 100) to (300, 100)
    drawn += shot[(100 + along) * 640 + 300] == stroke;  // (300, 100) to (300, 299)
    // Where a pointer off by (-100, -100) would have put it.
    offset += shot[0 * 640 + 1 + along] != black;
    offset += along < 100 && shot[along * 640 + 200] != black;
  }
  EXPECT_EQ(drawn, 400) << "pixels of the stroke drawn where the pointer went";
  EXPECT_EQ(offset, 0) << "pixels drawn 100 up and left of where the pointer went";
  EXPECT_TRUE(WaitForScreen(expected_.WithPointerAt(300, 300)))
      << Differences(expected_.WithPointerAt(300, 300));

  X().XDoTool("key Escape");
  EXPECT_TRUE(program_->WaitForExit(kLongWait) && program_->ExitCode() == 0)
      << program_->ExitCode() << program_->Errors();
}

INSTANTIATE_TEST_SUITE_P(Presenters, ScribbleOnWayland,
                         ::testing::Values(Presenter{"SdlsChoice", {"SDL_RENDER_DRIVER="}},
                                           Presenter{"SoftwareRenderer",
                                                     {"SDL_RENDER_DRIVER=software"}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace karn::testing
