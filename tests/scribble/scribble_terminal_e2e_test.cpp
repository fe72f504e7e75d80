// scribble in terminals that show images, end to end: xterm (sixel) and kitty (kitty
// graphics) under Xvfb with DISPLAY unset for the program, driven by xdotool and checked by
// screenshots against the library's own drawing; tmux, which shows no images, in half
// blocks. Each ends as a user ends it: the first key with 0, Ctrl+C with 255, and the
// terminal is given back (cooked, the page gone).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apps/scribble/scribble.h"
#include "lib/graph/graph_state.h"
#include "lib/graph/lines.h"
#include "lib/graph/palette.h"
#include "lib/graph/pixel_routines.h"
#include "tests/graph/test_mode.h"
#include "tests/support/tmux_window.h"
#include "tests/support/x_server.h"

namespace karn::testing {
namespace {

const std::string kProgram = SCRIBBLE_PROGRAM;
constexpr double kLongWait = 30;

struct Rgb {
  int r, g, b;
};

Rgb PaletteColour(uint8_t index) {
  const PaletteEntry& e = BuiltInPalette.entries[index];
  return Rgb{e.red * 4, e.green * 4, e.blue * 4};
}

bool Near(Rgb a, Rgb b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

// The band as the library draws it.
std::vector<uint8_t> BandColours() {
  TestMode mode(640, 480, 8, 0);
  DrawColourBand();
  std::vector<uint8_t> colours;
  for (int x = 0; x < 640; ++x) colours.push_back(static_cast<uint8_t>(mode.Pixel(0, x, 470)));
  return colours;
}

struct Terminal {
  const char* name;
  std::vector<std::string> command;  // the program's shell command follows
  std::vector<std::string> environment;
  int tolerance;  // per colour component
};

void PrintTo(const Terminal& terminal, std::ostream* os) {
  *os << terminal.name;
}

class ScribbleInTerminal : public ::testing::TestWithParam<Terminal> {
 protected:
  void SetUp() override {
    const std::string command = GetParam().command[0];
    if (RunShell("command -v " + command).empty()) GTEST_SKIP() << command << " is not installed";
    server_ = std::make_unique<XServer>(1024, 768, false);
    ASSERT_TRUE(server_->Ready());
    dir_ = std::filesystem::temp_directory_path() /
           ("karn-term-" + std::to_string(getpid()) + "-" + GetParam().name);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    terminal_.reset();
    server_.reset();
    std::filesystem::remove_all(dir_);
  }

  // The terminal with scribble in it; its exit code and the terminal's settings afterwards
  // land in files, and the terminal stays open a while to be looked at. A terminal that is
  // still starting on a loaded machine answers late (kitty's first answer can take seconds):
  // scribble is given the wait a slow link would be, which ends as soon as the answer comes.
  void Start() {
    std::vector<std::string> arguments = GetParam().command;
    arguments.push_back("sh");
    arguments.push_back("-c");
    arguments.push_back("env -u DISPLAY KARN_TERMINAL_WAIT_MS=20000 " + kProgram + " 2>" +
                        (dir_ / "errors").string() + "; echo $? >" + (dir_ / "exit").string() +
                        "; stty -a >" + (dir_ / "stty").string() + "; sleep 60");
    terminal_ = std::make_unique<XProgram>(server_.get(), arguments, GetParam().environment);
    ASSERT_TRUE(WaitUntil([&] { return FindPage(); }, kLongWait))
        << "the band never showed; scribble said: " << ReadFile(dir_ / "errors");
  }

  std::vector<Rgb> Shot() {
    const std::filesystem::path file = dir_ / "shot.rgb";
    server_->Shell("import -window root -depth 8 rgb:" + file.string());
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<Rgb> pixels;
    if (bytes.size() != 1024u * 768u * 3u) return pixels;
    for (size_t i = 0; i < bytes.size(); i += 3)
      pixels.push_back({bytes[i], bytes[i + 1], bytes[i + 2]});
    return pixels;
  }

  Rgb At(const std::vector<Rgb>& shot, int x, int y) const {
    return shot[static_cast<size_t>(y + top_) * 1024 + x + left_];
  }

  // Where the page's top-left pixel is on the screen: where the band matches.
  bool FindPage() {
    const std::vector<Rgb> shot = Shot();
    if (shot.empty()) return false;
    for (int top = 0; top <= 32; ++top) {
      for (int left = 0; left <= 32; ++left) {
        left_ = left;
        top_ = top;
        bool matches = true;
        // The band starts at row 459, black above it.
        for (int x = 3; x < 640 && matches; x += 7) {
          matches = Near(At(shot, x, 459), PaletteColour(band_[x]), GetParam().tolerance) &&
                    Near(At(shot, x, 479), PaletteColour(band_[x]), GetParam().tolerance) &&
                    Near(At(shot, x, 458), PaletteColour(0), GetParam().tolerance);
        }
        if (matches) return true;
      }
    }
    return false;
  }

  // The pointer's arrow shows at (x, y) in mode pixels: a pixel of its second row flipped.
  bool WaitForPointerAt(int x, int y, uint8_t under = 0) {
    return WaitUntil(
        [&] {
          const std::vector<Rgb> shot = Shot();
          return !shot.empty() &&
                 Near(At(shot, x + 3, y + 1), PaletteColour(under ^ 15), GetParam().tolerance);
        },
        kLongWait);
  }

  void MoveTo(int x, int y, uint8_t under = 0) {
    server_->XDoTool("mousemove " + std::to_string(x + left_) + " " + std::to_string(y + top_));
    ASSERT_TRUE(WaitForPointerAt(x, y, under)) << "pointer at " << x << ", " << y;
  }

  bool Ended(const std::string& code) {
    return WaitUntil([&] { return ReadFile(dir_ / "exit") == code + "\n"; }, kLongWait) &&
           WaitUntil([&] { return !ReadFile(dir_ / "stty").empty(); }, kLongWait);
  }

  // The page has gone with the program: the band's place shows the terminal's own colour.
  bool PageGone() {
    return WaitUntil(
        [&] {
          const std::vector<Rgb> shot = Shot();
          if (shot.empty()) return false;
          int left = 0;
          for (int x = 3; x < 640; x += 13) {
            const Rgb colour = PaletteColour(band_[x]);
            const bool plain =
                Near(colour, PaletteColour(0), 2) || Near(colour, PaletteColour(15), 2);
            left += !plain && Near(At(shot, x, 470), colour, 2);
          }
          return left == 0;
        },
        kLongWait);
  }

  std::unique_ptr<XServer> server_;
  std::unique_ptr<XProgram> terminal_;
  std::filesystem::path dir_;
  std::vector<uint8_t> band_ = BandColours();
  int left_ = 0;
  int top_ = 0;
};

TEST_P(ScribbleInTerminal, DrawsPicksAndFillsThenTheFirstKeyEndsIt) {
  Start();
  ASSERT_TRUE(WaitForPointerAt(319, 239));
  MoveTo(100, 100);
  server_->XDoTool("mousedown 1");
  MoveTo(101, 100);  // starts the stroke
  MoveTo(300, 100);
  MoveTo(300, 300);
  server_->XDoTool("mouseup 1");
  MoveTo(400, 400);
  const int tolerance = GetParam().tolerance;
  const Rgb white = PaletteColour(15);
  std::vector<Rgb> shot = Shot();
  EXPECT_TRUE(Near(At(shot, 200, 100), white, tolerance));
  EXPECT_TRUE(Near(At(shot, 300, 200), white, tolerance));
  EXPECT_TRUE(Near(At(shot, 200, 200), PaletteColour(0), tolerance));

  // Column 320 of the band is colour band_[320]: picked, then a right click fills with it.
  MoveTo(319, 470, band_[319 + 3]);
  server_->XDoTool("mousedown 1");
  MoveTo(320, 470, band_[320 + 3]);
  server_->XDoTool("mouseup 1");
  MoveTo(150, 150);
  server_->XDoTool("mousedown 3");
  MoveTo(151, 150, band_[320]);
  server_->XDoTool("mouseup 3");
  EXPECT_TRUE(WaitUntil(
      [&] {
        shot = Shot();
        return Near(At(shot, 500, 300), PaletteColour(band_[320]), tolerance) &&
               Near(At(shot, 200, 100), white, tolerance);
      },
      kLongWait))
      << "no fill in colour " << int{band_[320]};

  server_->XDoTool("key x");
  ASSERT_TRUE(Ended("0")) << ReadFile(dir_ / "exit") << ReadFile(dir_ / "errors");
  ExpectCookedMode(ReadFile(dir_ / "stty"));
  EXPECT_TRUE(PageGone());
}

TEST_P(ScribbleInTerminal, CtrlCEndsItWith255) {
  Start();
  server_->XDoTool("key ctrl+c");
  ASSERT_TRUE(Ended("255")) << ReadFile(dir_ / "exit") << ReadFile(dir_ / "errors");
  ExpectCookedMode(ReadFile(dir_ / "stty"));
  EXPECT_TRUE(PageGone());
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, ScribbleInTerminal,
    ::testing::Values(
        Terminal{"xterm", {"xterm", "-ti", "vt340", "-geometry", "120x45+0+0", "-e"}, {}, 2},
        Terminal{"kitty",
                 {"kitty", "-o", "initial_window_width=800", "-o", "initial_window_height=600",
                  "-o", "remember_window_size=no"},
                 {"LIBGL_ALWAYS_SOFTWARE=1"},
                 0}),
    [](const auto& info) { return std::string(info.param.name); });

// tmux answers with no image protocol: chosen by KARN_DISPLAY, the page shows in half blocks.
TEST(ScribbleInTmux, ShowsTheBandInHalfBlocksAndGivesTheTerminalBack) {
  TmuxWindow window("env -u DISPLAY -u WAYLAND_DISPLAY KARN_DISPLAY=terminal " + kProgram, 100, 40);
  // 640 x 480 in 100 x 40 cells: scaled down by 7 to 91 x 68, the band in the rows at the
  // bottom. Column c shows the band's colour at page column 7 * (c - 1).
  const std::vector<uint8_t> band = BandColours();
  const Rgb colour = PaletteColour(band[7 * 40]);
  const std::string cell = "48;2;" + std::to_string(colour.r) + ";" + std::to_string(colour.g) +
                           ";" + std::to_string(colour.b) + "m";
  EXPECT_TRUE(WaitUntil(
      [&] { return window.Tmux("capture-pane -p -e").find(cell) != std::string::npos; }, kLongWait))
      << window.ScreenText();
  EXPECT_NE(window.ScreenText().find("\xe2\x96\x80"), std::string::npos);
  window.Keys("x");
  ASSERT_TRUE(WaitUntil([&] { return window.Ended(); }, kLongWait));
  EXPECT_EQ(window.ExitCode(), "0");
  ExpectCookedMode(window.TerminalSettings());
  EXPECT_EQ(window.ScreenText().find("\xe2\x96\x80"), std::string::npos) << window.ScreenText();
}

}  // namespace
}  // namespace karn::testing
