// Opening and closing the display mode over the DirectDraw substitute and the user32 stand-in.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "lib/console/win32/window_keys.h"
#include "lib/graph/colours.h"
#include "lib/graph/graphics_window.h"
#include "lib/graph/lines.h"
#include "lib/graph/palette.h"
#include "lib/graph/pixel_routines.h"
#include "lib/graph/pixel_transfers.h"
#include "lib/graph/program_path.h"
#include "lib/graph/seed_fill.h"
#include "platform/win32/kernel32.h"
#include "tests/graph_window/graphics_fixture.h"

namespace karn::testing {
namespace {

// Compares all PageBytes, so any bytes between the visible width and Pitch must hold the value
// too. A page other than 0 means the back page. It needs an open mode, because the page addresses
// are null after a close.
bool PageIs(int page, uint8_t value) {
  const uint8_t* p = page == 0 ? FrontPageAddress : BackPageAddress;
  return std::all_of(p, p + PageBytes, [value](uint8_t b) { return b == value; });
}

using DisplayMode = GraphicsFixture;

TEST_F(DisplayMode, StartUpCreatesTheDisplayObjectAndLeavesNoMode) {
  StartLibrary();
  EXPECT_EQ(QueryResult(), 0);
  EXPECT_TRUE(DisplayObjectReady);
  EXPECT_TRUE(HasDirectDraw2);
  EXPECT_EQ(QueryMaxX(), -1);
  ResultCode = 0;
  // The table must be callable before any mode exists. ResultCode is cleared first, so the 1 can
  // only come from this write.
  PixelRoutineTable.pixelWrite(0, 0, 1);
  EXPECT_EQ(QueryResult(), 1);
}

// The call log at the end is compared as a whole, so an extra, missing or reordered DirectDraw
// call fails the test. Both surfaces are locked and unlocked once, after the attached one has been
// fetched and before the palette is set.
TEST_F(DisplayMode, TheScribbleModeOpensWithItsWindowPagesAndDefaults) {
  OpenScribbleMode();
  EXPECT_TRUE(GraphicsActive);
  EXPECT_EQ(BytesPerPixel, 1);
  EXPECT_EQ(MaxColour, 255u);
  // A row may be longer in memory than the 640 visible pixels, so the page size is counted in
  // Pitch and not in the width.
  EXPECT_GE(Pitch, 640);
  EXPECT_EQ(PageBytes, 480 * Pitch);
  EXPECT_EQ(QueryActivePage(), 0);
  EXPECT_EQ(ActivePageAddress, FrontPageAddress);
  EXPECT_NE(FrontPageAddress, BackPageAddress);
  EXPECT_TRUE(PageIs(0, 0));
  EXPECT_TRUE(PageIs(1, 0));
  EXPECT_TRUE(ModeWasSet);
  EXPECT_EQ(FillColour, 15u);  // the fill pattern's white
  EXPECT_EQ(DrawColour, 15u);
  EXPECT_NE(PaletteObject, nullptr);

  EXPECT_TRUE(WindowExists());
  EXPECT_TRUE(WindowClassRegistered);
  EXPECT_TRUE(display_.fake.shown);
  // Opening the mode takes exactly one from the pointer's display count, which hides it when the
  // count started at 0.
  EXPECT_EQ(CursorCount(), cursorCountAtStart_ - 1);
  EXPECT_FALSE(display_.fake.pointerShown);
  char path[4096];
  win32::GetModuleFileNameA(nullptr, path, sizeof path);
  EXPECT_STREQ(ProgramPath(), path);
  EXPECT_EQ(display_.fake.title, path);  // the window is titled with the program's path
  // Every step of the set-up in order, on the interfaces it must use.
  EXPECT_EQ(win32::DisplayCallLog(),
            (std::vector<std::string>{
                "DirectDrawCreate = 0x0 (directdraw#1)",
                "directdraw#1/IDirectDraw.QueryInterface(IDirectDraw2) = 0x0",
                "directdraw#1/IDirectDraw.SetCooperativeLevel(window, 0x11) = 0x0",
                "directdraw#1/IDirectDraw2.SetDisplayMode(640, 480, 8, 0, 1) = 0x0",
                "directdraw#1/IDirectDraw2.CreateSurface(0x21, 0x218, 1) = 0x0",
                "surface#1.GetAttachedSurface(0x4) = 0x0",
                "surface#1.Lock(whole, 0x0) = 0x0",
                "surface#1.Unlock = 0x0",
                "surface#2.Lock(whole, 0x0) = 0x0",
                "surface#2.Unlock = 0x0",
                "directdraw#1/IDirectDraw2.CreatePalette(0x4) = 0x0",
                "surface#1.SetPalette(palette#1) = 0x0",
            }));
}

// The refusal comes once the window is already there, so the window outlives the failed call while
// the drawing routines still answer 1.
TEST_F(DisplayMode, ADepthTheDisplayRefusesGives11AndTheWindowStays) {
  StartLibrary();
  OpenGraphicsMode(640, 480, 12);
  EXPECT_EQ(QueryResult(), 11);
  EXPECT_FALSE(GraphicsActive);
  EXPECT_TRUE(WindowExists());
  EXPECT_FALSE(ModeWasSet);
  ResultCode = 0;
  DrawLine(0, 0, 5, 5);
  EXPECT_EQ(QueryResult(), 1);
}

TEST_F(DisplayMode, WithoutADisplayObjectItGives10AndMakesNoWindow) {
  // This must be set before start-up, since start-up is what asks for the display object; opening
  // the mode then only finds it absent.
  win32::CurrentDisplayConfig().failCreate = true;
  StartLibrary();
  EXPECT_FALSE(DisplayObjectReady);
  OpenGraphicsMode(640, 480, 8);
  EXPECT_EQ(QueryResult(), 10);
  EXPECT_EQ(GraphicsWindow, nullptr);
  EXPECT_EQ(display_.fake.opens, 0);
  EXPECT_FALSE(GraphicsActive);
}

TEST_F(DisplayMode, AWindowThatCannotBeMadeIsAFailedSetUp) {
  StartLibrary();
  ASSERT_EQ(QueryResult(), 0);
  // The screen is taken away after start-up, so the display object exists and the failure falls on
  // the window. That gives 11, as a refused depth does, and not the 10 of a missing object.
  display_.fake.hasScreen = false;
  OpenGraphicsMode(640, 480, 8);
  EXPECT_EQ(QueryResult(), 11);
  EXPECT_FALSE(GraphicsActive);
}

TEST_F(DisplayMode, OpeningTwiceClosesTheFirstModeAndOpensOnAFreshObject) {
  OpenScribbleMode();
  OpenGraphicsMode(640, 480, 8);
  EXPECT_EQ(QueryResult(), 0);
  EXPECT_TRUE(GraphicsActive);
  EXPECT_TRUE(WindowExists());
  EXPECT_EQ(display_.fake.closes, 1);  // the first window was the last one: the screen went
  EXPECT_EQ(display_.fake.opens, 2);
  // One display object, two surfaces and one palette are what a single open mode holds. Anything
  // left from the first mode would raise these counts.
  const win32::LiveDisplayObjects live = win32::CountLiveDisplayObjects();
  EXPECT_EQ(live.displayObjects, 1);
  EXPECT_EQ(live.surfaces, 2);
  EXPECT_EQ(live.palettes, 1);
  EXPECT_TRUE(PageIs(0, 0));
}

TEST_F(DisplayMode, FifteenBitsPerPixel) {
  StartLibrary();
  OpenGraphicsMode(640, 480, 15);
  ASSERT_EQ(QueryResult(), 0);
  EXPECT_EQ(BytesPerPixel, 2);
  // Fifteen bits all set give 0x7FFF, which is also white, standard colour 15. Pixels hold the
  // colour itself at this depth, so no palette is made.
  EXPECT_EQ(MaxColour, 0x7FFFu);
  EXPECT_EQ(PageBytes, 480 * Pitch);
  EXPECT_EQ(StandardColours[15], 0x7FFFu);
  EXPECT_EQ(PaletteObject, nullptr);
  PixelRoutineTable.pixelWrite(3, 2, 0x1234);
  EXPECT_EQ(PixelRoutineTable.pixelRead(3, 2), 0x1234u);
}

TEST_F(DisplayMode, ClearPagesWithPageOneActiveClearsBothAndLeavesPageZeroActive) {
  OpenScribbleMode();
  // The pages are filled with a value other than 0 and ResultCode is made stale below, so both the
  // clearing and the result 0 must come from ClearPages. Background colour 9 shows that the pages
  // are cleared to 0 whatever the background is, and that the setting survives.
  WipePages(0x77);
  SelectBackgroundColour(9);
  SelectActivePage(1);
  ResultCode = 5;
  ClearPages();
  EXPECT_EQ(QueryResult(), 0);
  EXPECT_TRUE(PageIs(0, 0));
  EXPECT_TRUE(PageIs(1, 0));
  EXPECT_EQ(QueryActivePage(), 0);
  EXPECT_EQ(ActivePageAddress, FrontPageAddress);
  EXPECT_EQ(BackgroundColour, 9u);
}

TEST_F(DisplayMode, AfterCloseEveryDrawingCallOnlySetsResultCode1) {
  OpenScribbleMode();
  CloseGraphicsMode();
  EXPECT_FALSE(GraphicsActive);
  EXPECT_EQ(FrontPageAddress, nullptr);
  EXPECT_EQ(ActivePageAddress, nullptr);
  // The unary plus turns each lambda into a plain function pointer. Without it every lambda has
  // its own type and the list could not be deduced.
  const auto drawing = {+[] { DrawLine(0, 0, 9, 9); }, +[] { FillRegion(5, 5); },
                        +[] { (void)ReadPixel(1, 1); }, +[] { DrawPointer(1, 1); },
                        +[] { PixelRoutineTable.pageClear(); }};
  for (auto draw : drawing) {
    ResultCode = 0;
    draw();
    EXPECT_EQ(QueryResult(), 1);
  }
  // And the mode opens again on the fresh object.
  OpenGraphicsMode(640, 480, 8);
  EXPECT_EQ(QueryResult(), 0);
}

// Pattern 12 is the highest accepted. A refused pattern must not take its colour either, so
// FillColour stays at the 15 set on opening.
TEST_F(DisplayMode, FillPatternsAbove12AreRefused) {
  OpenScribbleMode();
  SelectFillPattern(13, 4);
  EXPECT_EQ(QueryResult(), 5);
  EXPECT_EQ(FillColour, 15u);
  ResultCode = 0;
  SelectFillPattern(12, 4);
  EXPECT_EQ(QueryResult(), 0);
  EXPECT_EQ(FillColour, 4u);
}

}  // namespace
}  // namespace karn::testing
