// scribble's main body over the DirectDraw substitute and the user32 stand-in, driven by
// input scripts: one step of pointer position and buttons per pass of the paint loop.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "apps/scribble/scribble.h"
#include "lib/console/win32/window_keys.h"
#include "lib/graph/mouse.h"
#include "tests/graph_window/graphics_fixture.h"

namespace karn::testing {
namespace {

struct Step {
  int x;
  int y;
  bool left = false;
  bool right = false;
  bool capture = false;  // copy page 0 after this step's pass
  // A press and release of this button in one batch, as a synthetic click comes.
  device::PointerButton click = device::PointerButton::None;
};

// A pixel that differs from black, "x,y=colour".
using Marks = std::set<std::string>;

std::string Mark(int x, int y, int colour) {
  return std::to_string(x) + "," + std::to_string(y) + "=" + std::to_string(colour);
}

Marks MarksOf(std::initializer_list<std::tuple<int, int, int, int, int>> lines) {
  // (x1, y1, x2, y2, colour) level or upright lines.
  Marks marks;
  for (auto [x1, y1, x2, y2, colour] : lines) {
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y) {
      for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) marks.insert(Mark(x, y, colour));
    }
  }
  return marks;
}

class PaintLoop : public GraphicsFixture {
 protected:
  // Runs the main body: step i sets the pointer and buttons read by pass i + 2 (the first
  // pass reads the middle of the screen); after the last step a key comes.
  void Run(std::vector<Step> script) {
    StartLibrary();
    ResetMouseState();
    PointerPosition = LastPoint = {0, 0};
    size_t next = 0;
    bool left = false;
    bool right = false;
    bool capturing = false;
    // Each pass of the paint loop that finds no input waits once on the display: the input
    // of the next step comes there.
    display_.onWait = [&] {
      if (!GraphicsActive) return;
      if (capturing) {
        captures_.push_back(Page0());
        capturing = false;
      }
      if (next == script.size()) {
        final_ = Page0();
        pitch_ = Pitch;
        Push(Key(true, device::usage::kQ));
        Push(Key(false, device::usage::kQ));
        ++next;
        return;
      }
      if (next > script.size()) return;
      const Step& step = script[next++];
      Push(Pointer(device::DisplayEventKind::PointerMotion, step.x, step.y));
      if (step.left != left) {
        Push(Pointer(
            step.left ? device::DisplayEventKind::ButtonDown : device::DisplayEventKind::ButtonUp,
            step.x, step.y, device::PointerButton::Left));
      }
      if (step.right != right) {
        Push(Pointer(
            step.right ? device::DisplayEventKind::ButtonDown : device::DisplayEventKind::ButtonUp,
            step.x, step.y, device::PointerButton::Right));
      }
      if (step.click != device::PointerButton::None) {
        Push(Pointer(device::DisplayEventKind::ButtonDown, step.x, step.y, step.click));
        Push(Pointer(device::DisplayEventKind::ButtonUp, step.x, step.y, step.click));
      }
      left = step.left;
      right = step.right;
      capturing = step.capture;
    };
    RunScribble();
    EXPECT_EQ(next, script.size() + 1) << "the key came before the script ended";
    EXPECT_FALSE(GraphicsActive);
    EXPECT_FALSE(WindowExists());
    EXPECT_EQ(WindowKeyCount, 0);  // the key was taken
  }

  static std::vector<uint8_t> Page0() {
    return std::vector<uint8_t>(FrontPageAddress, FrontPageAddress + PageBytes);
  }
  uint8_t Final(int x, int y) const { return final_[y * pitch_ + x]; }

  // The marks of the final picture in the drawing area (rows 0 to 458), outside the
  // pointer's 16 x 16 square at (px, py), whose content must be the arrow over black.
  Marks DrawingAreaMarks(int px, int py) {
    Marks marks;
    for (int y = 0; y < 459; ++y) {
      for (int x = 0; x < 640; ++x) {
        const bool underPointer = x >= px && x < px + 16 && y >= py && y < py + 16;
        if (underPointer) {
          EXPECT_EQ(Final(x, y), PointerImage[(y - py) * 16 + (x - px)]) << x << "," << y;
        } else if (Final(x, y) != 0) {
          marks.insert(Mark(x, y, Final(x, y)));
        }
      }
    }
    return marks;
  }

  std::vector<uint8_t> final_;
  std::vector<std::vector<uint8_t>> captures_;
  int pitch_ = 0;
};

// The picture is checked with the pointer parked at (600, 10), away from everything drawn.
constexpr Step kPark = {600, 10};

TEST_F(PaintLoop, AClickWithoutMovingDrawsNothing) {
  Run({{100, 100}, {100, 100, true}, {100, 100, true}, {100, 100}, kPark});
  EXPECT_EQ(DrawingAreaMarks(600, 10), Marks{});
}

TEST_F(PaintLoop, TheFirstMoveOnlyStartsTheStrokeAndEachLaterMoveDrawsASegment) {
  Run({{100, 100}, {100, 100, true}, {200, 100, true}, {200, 150, true}, {200, 150}, kPark});
  EXPECT_EQ(DrawingAreaMarks(600, 10), MarksOf({{200, 100, 200, 150, 15}}));
}

TEST_F(PaintLoop, TheDividingRowEndsTheStrokeAndPicksNothing) {
  Run({{300, 400},
       {300, 400, true},
       {300, 420, true},
       {300, 459, true},
       {300, 430, true},
       {300, 440, true},
       {300, 440},
       kPark});
  EXPECT_EQ(DrawingAreaMarks(600, 10), MarksOf({{300, 430, 300, 440, 15}}));
}

TEST_F(PaintLoop, TheBandHasEveryColourButTheLastAndALeftClickPicksFromIt) {
  Run({{320, 470, true}, {320, 470}, {50, 50, true}, {60, 50, true}, {60, 50}, kPark});
  EXPECT_EQ(DrawingColour, 127u);
  EXPECT_EQ(DrawingAreaMarks(600, 10), MarksOf({{50, 50, 60, 50, 127}}));
  const std::pair<int, int> columns[] = {{0, 0}, {213, 84}, {320, 127}, {426, 169}, {639, 254}};
  for (auto [x, colour] : columns) {
    for (int y = 459; y < 480; ++y) EXPECT_EQ(Final(x, y), colour) << x << "," << y;
  }
  for (int x = 1; x < 640; ++x) {
    EXPECT_GE(Final(x, 470), Final(x - 1, 470)) << x;
    EXPECT_LE(Final(x, 470) - Final(x - 1, 470), 1) << x;
  }
}

TEST_F(PaintLoop, TheRightButtonFillsTheClosedShapeAndARepeatChangesNothing) {
  Run({// A white square from (100, 100) to (120, 120).
       {100, 100, true},
       {120, 100, true},
       {120, 120, true},
       {100, 120, true},
       {100, 100, true},
       {100, 100},
       // Colour 127 from the band, then a fill inside held for two more passes.
       {320, 470, true},
       {320, 470},
       {110, 110, false, true, true},
       {110, 110, false, true, true},
       {110, 110},
       kPark});
  Marks expected = MarksOf({{100, 100, 120, 100, 15},
                            {120, 100, 120, 120, 15},
                            {100, 120, 120, 120, 15},
                            {100, 100, 100, 120, 15},
                            {101, 101, 119, 119, 127}});
  EXPECT_EQ(DrawingAreaMarks(600, 10), expected);
  ASSERT_EQ(captures_.size(), 2u);
  EXPECT_TRUE(captures_[0] == captures_[1]);
}

// Clicks whose press and release come in one batch: the left one picks from the band, the
// right one fills.
TEST_F(PaintLoop, AClickWhosePressAndReleaseComeTogetherStillPicksAndFills) {
  using device::PointerButton;
  Run({{100, 100, true},
       {120, 100, true},
       {120, 120, true},
       {100, 120, true},
       {100, 100, true},
       {100, 100},
       {320, 470},
       {320, 470, false, false, false, PointerButton::Left},
       {110, 110},
       {110, 110, false, false, false, PointerButton::Right},
       kPark});
  EXPECT_EQ(DrawingColour, 127u);
  EXPECT_EQ(DrawingAreaMarks(600, 10), MarksOf({{100, 100, 120, 100, 15},
                                                {120, 100, 120, 120, 15},
                                                {100, 120, 120, 120, 15},
                                                {100, 100, 100, 120, 15},
                                                {101, 101, 119, 119, 127}}));
}

TEST_F(PaintLoop, WithoutAMouseNothingIsDrawnAndThePointerStaysAtTheCorner) {
  // A platform that counts no mouse buttons: the count is gone before the first pass.
  display_.onWarp = [] { MouseButtonCount = 0; };
  Run({{100, 100, true}, {200, 100, true}, {200, 150, true, true}, {320, 470, true}});
  EXPECT_EQ(DrawingAreaMarks(0, 0), Marks{});
  EXPECT_EQ(DrawingColour, 15u);
}

using ScribbleDeathTest = GraphicsFixture;

TEST_F(ScribbleDeathTest, WithoutTheModeItSaysSoAndEndsWith0) {
  auto run = [this] {
    win32::CurrentDisplayConfig().failCreate = true;
    StartLibrary();
    ::dup2(2, 1);  // the death test sees the error stream only
    RunScribble();
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(0),
              "^Required video mode is not supported\\.\\.\r\n$");
}

TEST_F(ScribbleDeathTest, WithoutAScreenItSaysSoAndEndsWith0) {
  auto run = [this] {
    display_.fake.hasScreen = false;
    StartLibrary();
    ::dup2(2, 1);
    RunScribble();
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(0),
              "^Required video mode is not supported\\.\\.\r\n$");
}

}  // namespace
}  // namespace karn::testing
