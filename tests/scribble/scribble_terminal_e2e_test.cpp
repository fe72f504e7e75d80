// scribble in terminals that show images, end to end: xterm (sixel), kitty (kitty graphics)
// and mlterm (sixel, and iTerm2 images when asked for) under Xvfb, foot (sixel) inside weston
// on Xvfb, with DISPLAY and WAYLAND_DISPLAY unset for the program, driven by xdotool and
// checked by screenshots against the library's own drawing; tmux, which shows no images, in
// half blocks. Each ends as a user ends it: the first key with 0, Ctrl+C with 255, and the
// terminal is given back (cooked, the page gone).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/scribble/expected_picture.h"
#include "tests/support/processes.h"
#include "tests/support/tmux_window.h"
#include "tests/support/weston.h"
#include "tests/support/x_server.h"

namespace karn::testing {
namespace {

const std::string kProgram = SCRIBBLE_PROGRAM;
constexpr double kLongWait = 30;
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

bool Near(Rgb a, Rgb b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

struct Point {
  int x, y;
};

struct Terminal {
  const char* name;
  std::vector<std::string> command;  // the program's shell command follows
  std::vector<std::string> environment = {};
  int tolerance;                     // per colour component
  std::string programSettings = {};  // NAME=VALUE ... for scribble
  bool inWeston = false;             // a Wayland terminal: inside weston on the X server
  bool pointerInCells = false;       // no pointer reports in pixels
};

void PrintTo(const Terminal& terminal, std::ostream* os) {
  *os << terminal.name;
}

class ScribbleInTerminal : public ::testing::TestWithParam<Terminal> {
 protected:
  void SetUp() override {
    const std::string command = GetParam().command[0];
    if (RunShell("command -v " + command).empty()) GTEST_SKIP() << command << " is not installed";
    if (GetParam().inWeston) {
      // weston's output is larger than the page and a row of cells.
      weston_ = std::make_unique<WestonServer>(800, 600, kScreenWidth, kScreenHeight);
      ASSERT_TRUE(weston_->Ready()) << weston_->Log();
      screen_ = &weston_->X();
    } else {
      server_ = std::make_unique<XServer>(kScreenWidth, kScreenHeight, false);
      ASSERT_TRUE(server_->Ready());
      screen_ = server_.get();
    }
    dir_ = std::filesystem::temp_directory_path() /
           ("karn-term-" + std::to_string(getpid()) + "-" + GetParam().name);
    std::filesystem::create_directories(dir_);
    // The host's pointer starts right of where the page will be, in the terminal: without
    // a window manager the keys go to the window under the pointer.
    screen_->XDoTool("mousemove 700 300");
    hostPointer_ = Point{700, 300};
  }
  void TearDown() override {
    terminal_.reset();
    weston_.reset();
    server_.reset();
    std::filesystem::remove_all(dir_);
  }

  // Before scribble, the shell writes four green cells on the main screen, the cursor
  // then at the start of the next row.
  static constexpr char kMarkerCommand[] = "printf '\\033[48;2;0;200;0m    \\033[0m\\n'";
  static bool Green(Rgb c) { return c.g >= 150 && c.r <= 60 && c.b <= 60; }

  // The terminal's main screen is back (the four green cells at the top-left, where the page
  // was), and so is its cursor: the cell under the first green one is not the background.
  bool MainScreenWithCursor() {
    return WaitUntil(
        [&] {
          const std::vector<Rgb> shot = Shot();
          if (shot.empty()) return false;
          int width = 0;
          int height = 0;
          while (width < 200 && Green(At(shot, width, 1))) ++width;
          while (height < 100 && Green(At(shot, 1, height))) ++height;
          const int cellWidth = width / 4;
          if (cellWidth < 4 || height < 8) return false;
          const Rgb background = At(shot, 6 * cellWidth, height + height / 2);
          for (int y = height; y < 2 * height; ++y) {
            for (int x = 0; x < cellWidth; ++x) {
              if (!Near(At(shot, x, y), background, 40)) return true;
            }
          }
          return false;
        },
        kLongWait);
  }

  // The terminal with scribble in it; its exit code and the terminal's settings afterwards
  // land in files, and the terminal stays open a while to be looked at. A terminal that is
  // still starting on a loaded machine answers late (kitty's first answer can take seconds):
  // scribble is given the wait a slow link would be, which ends as soon as the answer comes.
  void Start() {
    std::vector<std::string> arguments = GetParam().command;
    arguments.push_back("sh");
    arguments.push_back("-c");
    arguments.push_back(std::string(kMarkerCommand) + "; while [ ! -e " + (dir_ / "go").string() +
                        " ]; do sleep 0.1; done; "
                        "env -u DISPLAY -u WAYLAND_DISPLAY KARN_TERMINAL_WAIT_MS=20000 " +
                        GetParam().programSettings + " " + kProgram + " 2>" +
                        (dir_ / "errors").string() + "; echo $? >" + (dir_ / "exit").string() +
                        "; stty -a >" + (dir_ / "stty").string() + "; sleep 60");
    std::vector<std::string> environment = GetParam().environment;
    if (weston_ != nullptr) {
      const std::vector<std::string> client = weston_->ClientEnvironment();
      environment.insert(environment.end(), client.begin(), client.end());
    }
    terminal_ = std::make_unique<XProgram>(server_.get(), arguments, environment);
    // weston can miss a move made while it starts and then draws the pointer where it thinks
    // it is, and on a busy machine keeps missing moves inside its window: before scribble
    // starts, the pointer leaves weston's window and comes back, which weston always follows,
    // until weston draws it in its place.
    if (weston_ != nullptr) {
      ASSERT_TRUE(WaitUntil(
          [&] {
            screen_->XDoTool("mousemove 900 700 mousemove 700 300");
            const std::vector<Rgb> shot = Shot();
            return !shot.empty() && HostPointerDrawnAt(shot, 700, 300);
          },
          kLongWait))
          << terminal_->Errors();
    }
    std::ofstream(dir_ / "go").put('\n');
    ASSERT_TRUE(WaitUntil([&] { return FindPage(); }, kLongWait))
        << "the band never showed; scribble said: " << ReadFile(dir_ / "errors")
        << terminal_->Errors();
  }

  std::vector<Rgb> Shot() {
    const std::filesystem::path file = dir_ / "shot.rgb";
    screen_->Shell("import -window root -depth 8 rgb:" + file.string());
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<Rgb> pixels;
    if (bytes.size() != static_cast<size_t>(kScreenWidth) * kScreenHeight * 3) return pixels;
    for (size_t i = 0; i < bytes.size(); i += 3)
      pixels.push_back({bytes[i], bytes[i + 1], bytes[i + 2]});
    return pixels;
  }

  // weston draws the host's pointer over its output, the tip at the pointer's position.
  static bool HostPointerDrawnAt(const std::vector<Rgb>& shot, int x, int y) {
    const Rgb background = shot[static_cast<size_t>(y + 60) * kScreenWidth + x + 60];
    for (int row = 0; row < 12; ++row) {
      for (int column = 0; column < 12; ++column) {
        if (shot[static_cast<size_t>(y + row) * kScreenWidth + x + column] != background)
          return true;
      }
    }
    return false;
  }
  // The host's pointer as weston draws it covers at most this much right and below its tip.
  static constexpr int kHostPointerWidth = 24;
  static constexpr int kHostPointerHeight = 28;

  Rgb At(const std::vector<Rgb>& shot, int x, int y) const {
    return shot[static_cast<size_t>(y + top_) * kScreenWidth + x + left_];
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
          const Rgb band = PaletteColour(expected_.At(x, 470));
          matches = Near(At(shot, x, 459), band, GetParam().tolerance) &&
                    Near(At(shot, x, 479), band, GetParam().tolerance) &&
                    Near(At(shot, x, 458), PaletteColour(0), GetParam().tolerance);
        }
        if (matches) return true;
      }
    }
    return false;
  }

  // The pointer's arrow shows at (x, y) in mode pixels: a pixel of its second row flipped,
  // right of where weston's pointer at the same place covers it.
  bool PointerShownAt(const std::vector<Rgb>& shot, int x, int y) {
    return Near(At(shot, x + 10, y + 1), PaletteColour(expected_.At(x + 10, y + 1) ^ 15),
                GetParam().tolerance);
  }
  bool WaitForPointerAt(Point at) {
    return WaitUntil(
        [&] {
          const std::vector<Rgb> shot = Shot();
          return !shot.empty() && PointerShownAt(shot, at.x, at.y);
        },
        kLongWait);
  }

  // The whole arrow shows with its tip at (x, y).
  bool ArrowAt(const std::vector<Rgb>& shot, int x, int y) {
    for (int row = 0; row < 16; ++row) {
      for (int column = 0; column < 16; ++column) {
        if (PointerImage[row * 16 + column] == 0) continue;
        const uint8_t under = expected_.At(x + column, y + row);
        if (!Near(At(shot, x + column, y + row), PaletteColour(under ^ 15), GetParam().tolerance))
          return false;
      }
    }
    return true;
  }
  // The tip of the arrow within the page's top-left `size` x `size` pixels.
  std::optional<Point> WaitForArrowNearTheCorner(int size) {
    std::optional<Point> tip;
    WaitUntil(
        [&] {
          const std::vector<Rgb> shot = Shot();
          for (int y = 0; y < size && !shot.empty(); ++y) {
            for (int x = 0; x < size; ++x) {
              if (ArrowAt(shot, x, y)) {
                tip = Point{x, y};
                return true;
              }
            }
          }
          return false;
        },
        kLongWait);
    return tip;
  }

  // Where a terminal that reports cells only puts the pointer: the centre of a cell, whose
  // size the pointer shows. The host's pointer at the page's corner lands at (w / 2, h / 2);
  // at (2 * (w / 2), 2 * (h / 2)) it is still in the first cell where w (or h) is odd.
  void LearnCells() {
    HostPointerTo(0, 0);
    const std::optional<Point> centre = WaitForArrowNearTheCorner(32);
    ASSERT_TRUE(centre.has_value()) << "no pointer near the page's corner";
    ASSERT_GT(centre->x, 0);
    ASSERT_GT(centre->y, 0);
    HostPointerTo(2 * centre->x, 2 * centre->y);
    std::optional<Point> next;
    ASSERT_TRUE(WaitUntil(
        [&] {
          const std::vector<Rgb> shot = Shot();
          if (shot.empty()) return false;
          for (int x : {centre->x, 3 * centre->x}) {
            for (int y : {centre->y, 3 * centre->y}) {
              // The corner's arrow stays when neither size is even: then the move is seen only
              // once the arrow was looked for long enough.
              if ((x != centre->x || y != centre->y) && ArrowAt(shot, x, y)) next = Point{x, y};
            }
          }
          return next.has_value();
        },
        5))
        << "the pointer did not leave the first cell";
    cellWidth_ = next->x == centre->x ? 2 * centre->x + 1 : 2 * centre->x;
    cellHeight_ = next->y == centre->y ? 2 * centre->y + 1 : 2 * centre->y;
  }

  // Where scribble's pointer goes with the host's at page pixel (x, y).
  Point Pointed(int x, int y) const {
    if (cellWidth_ == 0) return Point{x, y};
    return Point{x / cellWidth_ * cellWidth_ + cellWidth_ / 2,
                 y / cellHeight_ * cellHeight_ + cellHeight_ / 2};
  }

  void HostPointerTo(int x, int y) {
    screen_->XDoTool("mousemove " + std::to_string(x + left_) + " " + std::to_string(y + top_));
    hostPointer_ = Point{x, y};
  }

  void MoveTo(int x, int y) {
    HostPointerTo(x, y);
    const Point at = Pointed(x, y);
    ASSERT_TRUE(WaitForPointerAt(at)) << "pointer at " << at.x << ", " << at.y << ": "
                                      << Differences(expected_.WithPointerAt(at.x, at.y));
  }

  // Page pixels that differ from `page` by more than the tolerance, the first few named;
  // those under the host's pointer, where weston draws it, are not the page's.
  std::string Differences(const std::vector<uint8_t>& page) {
    const std::vector<Rgb> shot = Shot();
    if (shot.empty()) return "no screenshot";
    int count = 0;
    std::string first;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        const bool underHostPointer = weston_ != nullptr && x >= hostPointer_.x - 2 &&
                                      x < hostPointer_.x + kHostPointerWidth &&
                                      y >= hostPointer_.y - 2 &&
                                      y < hostPointer_.y + kHostPointerHeight;
        const Rgb want = PaletteColour(page[y * 640 + x]);
        if (underHostPointer || Near(At(shot, x, y), want, GetParam().tolerance)) continue;
        if (count++ < 5) {
          first += " (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                   Name(At(shot, x, y)) + " not " + Name(want);
        }
      }
    }
    return count == 0 ? "" : std::to_string(count) + " pixels differ:" + first;
  }
  bool WaitForScreen(const std::vector<uint8_t>& page) {
    return WaitUntil([&] { return Differences(page).empty(); }, kLongWait);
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
            const Rgb colour = PaletteColour(expected_.At(x, 470));
            const bool plain =
                Near(colour, PaletteColour(0), 2) || Near(colour, PaletteColour(15), 2);
            left += !plain && Near(At(shot, x, 470), colour, 2);
          }
          return left == 0;
        },
        kLongWait);
  }

  std::unique_ptr<XServer> server_;
  std::unique_ptr<WestonServer> weston_;
  const XServer* screen_ = nullptr;  // where the terminal shows
  std::unique_ptr<XProgram> terminal_;
  std::filesystem::path dir_;
  ExpectedPicture expected_;
  int left_ = 0;
  int top_ = 0;
  int cellWidth_ = 0;  // of a terminal that reports the pointer in cells
  int cellHeight_ = 0;
  Point hostPointer_{-100, -100};
};

TEST_P(ScribbleInTerminal, DrawsPicksAndFillsThenTheFirstKeyEndsIt) {
  Start();
  // scribble asks for its pointer in the middle of the page; a terminal cannot move the
  // host's pointer, so scribble's stays in the corner until the terminal reports a move.
  ASSERT_TRUE(WaitForScreen(expected_.WithPointerAt(0, 0)))
      << Differences(expected_.WithPointerAt(0, 0));
  if (GetParam().pointerInCells) LearnCells();
  MoveTo(100, 100);
  screen_->XDoTool("mousedown 1");
  MoveTo(112, 100);  // starts the stroke, a cell on where the terminal reports cells
  MoveTo(300, 100);
  MoveTo(300, 300);
  screen_->XDoTool("mouseup 1");
  const Point from = Pointed(112, 100);
  const Point corner = Pointed(300, 100);
  const Point to = Pointed(300, 300);
  expected_.Line(from.x, from.y, corner.x, corner.y, 15);
  expected_.Line(corner.x, corner.y, to.x, to.y, 15);
  MoveTo(400, 400);
  const Point rest = Pointed(400, 400);
  EXPECT_TRUE(WaitForScreen(expected_.WithPointerAt(rest.x, rest.y)))
      << Differences(expected_.WithPointerAt(rest.x, rest.y));

  // A left press in the band picks the colour under the pointer; a right press fills with it.
  MoveTo(319, 470);
  screen_->XDoTool("mousedown 1");
  MoveTo(320, 470);
  screen_->XDoTool("mouseup 1");
  const Point picked = Pointed(320, 470);
  const uint8_t colour = expected_.At(picked.x, picked.y);
  MoveTo(150, 150);
  screen_->XDoTool("mousedown 3");
  const Point filled = Pointed(150, 150);
  expected_.Fill(filled.x, filled.y, colour);
  EXPECT_TRUE(WaitForScreen(expected_.WithPointerAt(filled.x, filled.y)))
      << "fill in colour " << int{colour} << ": "
      << Differences(expected_.WithPointerAt(filled.x, filled.y));
  screen_->XDoTool("mouseup 3");

  screen_->XDoTool("key x");
  ASSERT_TRUE(Ended("0")) << ReadFile(dir_ / "exit") << ReadFile(dir_ / "errors");
  ExpectCookedMode(ReadFile(dir_ / "stty"));
  EXPECT_TRUE(PageGone());
  EXPECT_TRUE(MainScreenWithCursor());
}

TEST_P(ScribbleInTerminal, CtrlCEndsItWith255) {
  Start();
  screen_->XDoTool("key ctrl+c");
  ASSERT_TRUE(Ended("255")) << ReadFile(dir_ / "exit") << ReadFile(dir_ / "errors");
  ExpectCookedMode(ReadFile(dir_ / "stty"));
  EXPECT_TRUE(PageGone());
  EXPECT_TRUE(MainScreenWithCursor());
}

const std::vector<std::string> kMlterm = {"mlterm", "-g", "100x40+0+0", "-e"};

INSTANTIATE_TEST_SUITE_P(
    Terminals, ScribbleInTerminal,
    ::testing::Values(
        Terminal{.name = "xterm",
                 .command = {"xterm", "-ti", "vt340", "-geometry", "120x45+0+0", "-e"},
                 .tolerance = 2},
        Terminal{.name = "kitty",
                 .command = {"kitty", "-o", "initial_window_width=800", "-o",
                             "initial_window_height=600", "-o", "remember_window_size=no"},
                 .environment = {"LIBGL_ALWAYS_SOFTWARE=1"},
                 .tolerance = 0},
        Terminal{.name = "mlterm", .command = kMlterm, .tolerance = 2, .pointerInCells = true},
        Terminal{.name = "mlterm_iterm",
                 .command = kMlterm,
                 .tolerance = 0,
                 .programSettings = "KARN_TERMINAL_IMAGES=iterm",
                 .pointerInCells = true},
        // In weston, foot is as large as the output.
        Terminal{.name = "foot", .command = {"foot"}, .tolerance = 2, .inWeston = true}),
    [](const auto& info) { return std::string(info.param.name); });

// tmux answers with no image protocol: chosen by KARN_DISPLAY, the page shows in half blocks.
TEST(ScribbleInTmux, ShowsTheBandInHalfBlocksAndGivesTheTerminalBack) {
  TmuxWindow window("env -u DISPLAY -u WAYLAND_DISPLAY KARN_DISPLAY=terminal " + kProgram, 100, 40);
  // 640 x 480 in 100 x 40 cells: scaled down by 7 to 91 x 68, the band in the rows at the
  // bottom. Column c shows the band's colour at page column 7 * (c - 1).
  ExpectedPicture expected;
  const Rgb colour = PaletteColour(expected.At(7 * 40, 470));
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
