// The graphics window's procedure as message sequences: each case sends messages straight to
// GraphicsWindowProc and states the key codes, flags and pass-ons that must follow.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lib/console/win32/window_keys.h"
#include "lib/graph/graphics_window.h"
#include "lib/graph/lines.h"
#include "lib/graph/page_images.h"
#include "lib/graph/pixel_routines.h"
#include "lib/runtime/exit_chain.h"
#include "tests/graph_window/graphics_fixture.h"

namespace karn::testing {
namespace {

using namespace win32;

struct Sent {
  UINT message;
  WPARAM wParam;
};

// One row of the key table: the messages sent and the exact bytes they must leave in the key
// buffer. A special key leaves two bytes, 0 and then its code.
struct KeyCase {
  const char* name;
  std::vector<Sent> messages;
  std::vector<uint8_t> codes;
};

// Text lets one comparison cover both length and content, and a failure prints the two sequences.
// The bytes 0 and 0x3B become "0 59 ".
std::string Codes(const uint8_t* codes, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += std::to_string(codes[i]) + " ";
  return text;
}

class WindowProcedure : public GraphicsFixture {
 protected:
  void SetUp() override {
    GraphicsFixture::SetUp();
    OpenScribbleMode();
  }
};

TEST_F(WindowProcedure, KeyMessagesBecomeKeyCodes) {
  // The character messages are those the system derives from the key-downs.
  const KeyCase cases[] = {
      {"Esc", {{WM_KEYDOWN, VK_ESCAPE}, {WM_CHAR, 27}}, {0, 1, 27}},
      {"F1", {{WM_KEYDOWN, VK_F1}}, {0, 0x3B}},
      {"F10", {{WM_KEYDOWN, VK_F10}}, {0, 0x44}},
      {"F11", {{WM_KEYDOWN, VK_F11}}, {0, 0x45}},
      {"F12", {{WM_KEYDOWN, VK_F12}}, {0, 0x46}},
      {"Alt", {{WM_KEYDOWN, VK_MENU}}, {0, 0x38}},
      {"Insert Delete", {{WM_KEYDOWN, VK_INSERT}, {WM_KEYDOWN, VK_DELETE}}, {0, 0x52, 0, 0x53}},
      {"Home End", {{WM_KEYDOWN, VK_HOME}, {WM_KEYDOWN, VK_END}}, {0, 0x47, 0, 0x4F}},
      {"arrows",
       {{WM_KEYDOWN, VK_LEFT}, {WM_KEYDOWN, VK_RIGHT}, {WM_KEYDOWN, VK_UP}, {WM_KEYDOWN, VK_DOWN}},
       {0, 0x4B, 0, 0x4D, 0, 0x48, 0, 0x50}},
      {"Page Up, Page Down", {{WM_KEYDOWN, VK_PRIOR}, {WM_KEYDOWN, VK_NEXT}}, {}},
      {"Shift", {{WM_KEYDOWN, VK_SHIFT}}, {}},
      {"a letter", {{WM_KEYDOWN, 'A'}, {WM_CHAR, 'a'}}, {'a'}},
      {"Enter", {{WM_KEYDOWN, VK_RETURN}, {WM_CHAR, 13}}, {13}},
      {"Tab", {{WM_KEYDOWN, VK_TAB}, {WM_CHAR, 9}}, {9}},
      {"key up", {{WM_KEYUP, VK_ESCAPE}}, {}},
  };
  for (const KeyCase& c : cases) {
    // Emptying the buffer makes each case start at index 0. For Esc, three bytes then follow: 0
    // and 1 from the key-down and 27 from the character message.
    WindowKeyCount = 0;
    for (const Sent& m : c.messages) Send(m.message, m.wParam);
    EXPECT_EQ(Codes(WindowKeyBuffer, WindowKeyCount),
              Codes(c.codes.data(), static_cast<int>(c.codes.size())))
        << c.name;
  }
}

TEST_F(WindowProcedure, KeysFromTheDisplayReachTheBufferThroughTheKeyTest) {
  struct Pressed {
    const char* name;
    uint16_t usage;
    std::vector<uint8_t> codes;
  };
  namespace usage = device::usage;
  // Here the input starts as display events and not as messages, so the character codes of "a" and
  // Enter must be derived on the way.
  const Pressed keys[] = {{"Esc", usage::kEscape, {0, 1, 27}},
                          {"F11", usage::kF11, {0, 0x45}},
                          {"Page Up", usage::kPageUp, {}},
                          {"Shift", usage::kLeftShift, {}},
                          {"a", usage::kA, {'a'}},
                          {"Enter", usage::kEnter, {13}}};
  for (const Pressed& k : keys) {
    WindowKeyCount = 0;
    Push(Key(true, k.usage));
    Push(Key(false, k.usage));
    // Page Up and Shift do bring messages, yet the answer must be false: it depends on stored key
    // codes, not on whether something was pumped.
    EXPECT_EQ(IsKeyWaiting(), !k.codes.empty()) << k.name;
    EXPECT_EQ(Codes(WindowKeyBuffer, WindowKeyCount),
              Codes(k.codes.data(), static_cast<int>(k.codes.size())))
        << k.name;
  }
}

TEST_F(WindowProcedure, SixtyThreeKeyCodesAreHeldAndTheRestDropped) {
  // The first 63 codes are kept and the last seven dropped, not the other way round. The last one
  // held, at index 62, is 'A' + 62 % 26, which is 'K'.
  for (int i = 0; i < 70; ++i) Send(WM_CHAR, static_cast<WPARAM>('A' + i % 26));
  ASSERT_EQ(WindowKeyCount, 63);
  for (int i = 0; i < 63; ++i) EXPECT_EQ(WindowKeyBuffer[i], 'A' + i % 26) << i;
  // A key that stores two bytes must not write past the limit either.
  Send(WM_KEYDOWN, VK_F1);
  EXPECT_EQ(WindowKeyCount, 63);
}

TEST_F(WindowProcedure, HandledMessagesAnswerZeroAndTheOthersGoToTheDefaultProcedure) {
  // The default procedure answers TRUE to these two; handled, they answer 0.
  EXPECT_EQ(Send(WM_NCACTIVATE, 2), 0);
  EXPECT_EQ(DefWindowProcA(GraphicsWindow, WM_NCACTIVATE, 2, 0), TRUE);
  const Sent handled[] = {
      {WM_SYSKEYUP, VK_MENU}, {WM_SIZE, SIZE_MINIMIZED}, {WM_CLOSE, 0},     {WM_MOUSEMOVE, 0},
      {WM_LBUTTONUP, 0},      {WM_RBUTTONUP, 0},         {WM_MBUTTONUP, 0}, {WM_CHAR, 'x'},
      {WM_KEYDOWN, VK_PRIOR}};
  for (const Sent& m : handled) EXPECT_EQ(Send(m.message, m.wParam), 0) << std::hex << m.message;
  // Passed on: creation goes ahead, and Alt+F4 becomes a close request, which is refused.
  EXPECT_EQ(Send(WM_NCCREATE), TRUE);
  EXPECT_EQ(Send(WM_SYSKEYDOWN, VK_F4, KEY_ALT_HELD), 0);
  EXPECT_TRUE(WindowExists());
  EXPECT_TRUE(GraphicsActive);
}

TEST_F(WindowProcedure, ACloseRequestFromTheWindowManagerLeavesTheWindowAndTheModeAlone) {
  Push(Plain(device::DisplayEventKind::CloseRequest));
  // The close request is taken from the queue but leaves no key code, so no key is waiting.
  EXPECT_FALSE(IsKeyWaiting());
  EXPECT_EQ(Send(WM_CLOSE), 0);
  EXPECT_TRUE(WindowExists());
  EXPECT_TRUE(GraphicsActive);
  EXPECT_EQ(win32::CountLiveDisplayObjects().surfaces, 2);
}

TEST_F(WindowProcedure, ButtonMessagesSetAndClearTheirFlags) {
  struct Step {
    UINT message;
    bool left, right, middle;
  };
  // The steps build on each other: each row gives the flags after all the rows before it, so their
  // order matters. The mouse move has wParam 0, which on Windows reports no button held, and still
  // must not clear the flags.
  const Step steps[] = {{WM_LBUTTONDOWN, true, false, false}, {WM_RBUTTONDOWN, true, true, false},
                        {WM_MBUTTONDOWN, true, true, true},   {WM_LBUTTONUP, false, true, true},
                        {WM_MOUSEMOVE, false, true, true},    {WM_RBUTTONUP, false, false, true},
                        {WM_MBUTTONUP, false, false, false}};
  for (const Step& s : steps) {
    Send(s.message);
    EXPECT_EQ(LeftButtonDown, s.left) << std::hex << s.message;
    EXPECT_EQ(RightButtonDown, s.right) << std::hex << s.message;
    EXPECT_EQ(MiddleButtonDown, s.middle) << std::hex << s.message;
  }
}

// Alt+Tab (Tab released with Alt held), loss of activation (the program waits inside it
// until the reactivation comes), restore of the window: the input as the display brings it.
// The pages come back whatever the write operation (scribble draws with Xor), whether the
// system wiped them while the program was away or they survived; the operation stays.
TEST_F(WindowProcedure, AltTabAwayAndBackPutsBothPagesBackAndDrawingWorksAgain) {
  using device::usage::kLeftAlt;
  using device::usage::kTab;
  for (const uint32_t op : {Copy, Xor}) {
    for (const bool pagesWiped : {true, false}) {
      SCOPED_TRACE(std::string(op == Copy ? "Copy" : "Xor") +
                   (pagesWiped ? ", pages wiped" : ", pages kept"));
      // Painted anew in each of the four rounds, because the line drawn at the end of a round
      // alters page 1.
      PaintPages();
      SelectActivePage(1);
      SelectWriteOp(op);
      Push(Key(true, kLeftAlt, device::kModAlt));
      Push(Key(true, kTab, device::kModAlt));
      // Releasing Tab with Alt held is the message that saves the page images, so it has to come
      // before the loss of activation.
      Push(Key(false, kTab, device::kModAlt));
      Push(Plain(device::DisplayEventKind::FocusLost));

      // Code that runs while the program is away, and what the system does to the pages.
      std::vector<int32_t> resultsWhileAway;
      int waits = 0;
      // The hook runs inside the wait that the loss of activation starts, and so stands for other
      // code running while the program is away. Drawing there must only set result 1.
      display_.onWait = [&] {
        if (AppActive) return;  // not yet away
        ResultCode = 0;
        DrawLine(0, 0, 10, 0);
        resultsWhileAway.push_back(QueryResult());
        // Only the first wait brings the program back. The Alt release comes before the regained
        // focus, and the single entry expected in resultsWhileAway shows that one wait was enough.
        if (++waits == 1) {
          if (pagesWiped) WipePages(0x55);
          Push(Key(false, kLeftAlt));
          Push(Plain(device::DisplayEventKind::FocusGained));
        }
      };
      EXPECT_FALSE(IsKeyWaiting());  // returns only once the program is back
      // The hook refers to local variables of this round, so it must be gone before they are.
      display_.onWait = nullptr;
      EXPECT_TRUE(AppActive);
      EXPECT_EQ(resultsWhileAway, std::vector<int32_t>{1});
      EXPECT_TRUE(PagesArePainted());
      EXPECT_EQ(QueryActivePage(), 1);
      EXPECT_EQ(WindowKeyCount, 0);  // Alt and Alt+Tab are system keys: no key codes

      ResultCode = 0;
      // The line passes through x 5 on page 1, the active page. The painted value there is 5 * 7 +
      // 100 = 135, so Xor with draw colour 15 gives 136, while Copy gives 15.
      const uint8_t before = PixelOf(1, 5, 0);
      DrawLine(0, 0, 10, 0);
      EXPECT_EQ(QueryResult(), 0);
      EXPECT_EQ(PixelOf(1, 5, 0), op == Copy ? 15 : before ^ 15);
    }
  }
}

// Alt+Tab that switches nothing (the window keeps the focus), drawing, losses and returns of
// the focus in any order: every return shows both pages as they were when the focus went,
// also when the system wiped them meanwhile. Steps: d draws something new on both pages, t is
// an Alt+Tab, a goes away and back, w goes away, the pages are wiped, and back.
TEST_F(WindowProcedure, EveryReturnShowsThePagesAsTheyWereWhenTheFocusWent) {
  using device::usage::kLeftAlt;
  using device::usage::kTab;
  for (const std::string steps : {"dtdaa", "tdada", "ttdw", "dtwdtdw", "dadtw", "tatdw"}) {
    SCOPED_TRACE(steps);
    OpenGraphicsMode(640, 480, 8);  // afresh: nothing saved
    int drawn = 0;
    for (size_t at = 0; at < steps.size(); ++at) {
      const char step = steps[at];
      if (step == 'd') {
        for (int page : {1, 0}) {
          SelectActivePage(page);
          DrawLine(10 + drawn * 20, 10, 10 + drawn * 20, 400);
        }
        ++drawn;
      } else if (step == 't') {
        Push(Key(true, kLeftAlt, device::kModAlt));
        Push(Key(true, kTab, device::kModAlt));
        Push(Key(false, kTab, device::kModAlt));
        Push(Key(false, kLeftAlt));
        EXPECT_FALSE(IsKeyWaiting());
      } else {
        const std::vector<uint8_t> front(FrontPageAddress, FrontPageAddress + PageBytes);
        const std::vector<uint8_t> back(BackPageAddress, BackPageAddress + PageBytes);
        display_.onWait = [&] {
          if (step == 'w') WipePages(0x55);
          display_.onWait = nullptr;
          Push(Plain(device::DisplayEventKind::FocusGained));
        };
        Push(Plain(device::DisplayEventKind::FocusLost));
        EXPECT_FALSE(IsKeyWaiting());
        EXPECT_TRUE(AppActive);
        const bool kept = std::equal(front.begin(), front.end(), FrontPageAddress) &&
                          std::equal(back.begin(), back.end(), BackPageAddress);
        // Without an Alt+Tab before it, nothing put the pages aside that a wipe took.
        const bool saved = steps.substr(0, at).find('t') != std::string::npos;
        EXPECT_EQ(kept, step == 'a' || saved) << "step " << at;
      }
    }
  }
}

TEST_F(WindowProcedure, ASecondLossOfActivationWhileAwayKeepsTheSavedRoutines) {
  // A copy of the whole table, not a reference, so that it still holds the working routines after
  // the table has been changed.
  const PixelRoutines routines = PixelRoutineTable;
  uint8_t* const page = ActivePageAddress;
  int waits = 0;
  display_.onWait = [&] {
    // The first wait brings a second loss and the second wait the return. If the second loss saved
    // the table again, it would save the routines in force while away and they would stay after
    // the return.
    if (++waits == 1) {
      Push(Plain(device::DisplayEventKind::FocusLost));
    } else {
      Push(Plain(device::DisplayEventKind::FocusGained));
    }
  };
  Send(WM_NCACTIVATE, 0);
  EXPECT_TRUE(AppActive);
  EXPECT_EQ(waits, 2);
  EXPECT_EQ(PixelRoutineTable.pixelWrite, routines.pixelWrite);
  EXPECT_EQ(PixelRoutineTable.pageClear, routines.pageClear);
  EXPECT_EQ(ActivePageAddress, page);
}

TEST_F(WindowProcedure, AnActivationWithoutALossBeforeItChangesNothing) {
  const PixelRoutines routines = PixelRoutineTable;
  // No loss came before, so there is nothing saved to put back; the working routines must stay and
  // drawing must still succeed.
  Send(WM_NCACTIVATE, 1);
  EXPECT_EQ(PixelRoutineTable.pixelWrite, routines.pixelWrite);
  EXPECT_EQ(PixelRoutineTable.spanFill, routines.spanFill);
  ResultCode = 0;
  DrawLine(0, 0, 10, 0);
  EXPECT_EQ(QueryResult(), 0);
}

TEST_F(WindowProcedure, ARestoreBeforeAnyAltTabDrawsNothing) {
  // A marker value: the first pixel of page 0 and the last of page 1 must still hold it, which
  // shows that no image was copied over them.
  WipePages(0x55);
  Send(WM_SIZE, SIZE_RESTORED);
  EXPECT_EQ(PixelOf(0, 0, 0), 0x55);
  EXPECT_EQ(PixelOf(1, 639, 479), 0x55);
}

TEST_F(WindowProcedure, ActivationChangesAreIgnoredWhileNoModeIsOpen) {
  CloseGraphicsMode();
  Send(WM_NCACTIVATE, 0);  // would wait for ever if it were taken
  EXPECT_TRUE(AppActive);
}

TEST_F(WindowProcedure, ClosingTheModeReleasesTheDisplayObjectsAndMakesAFreshOne) {
  // Makes the close have images to free. Without the check below, the null pointers expected at
  // the end would prove nothing.
  Send(WM_SYSKEYUP, VK_TAB);  // images saved
  ASSERT_NE(SavedPageImages[0], nullptr);
  CloseGraphicsMode();
  EXPECT_FALSE(WindowExists());
  EXPECT_TRUE(DisplayObjectReady);
  EXPECT_NE(DirectDrawObject, nullptr);
  const auto& log = win32::DisplayCallLog();
  ASSERT_GE(log.size(), 2u);
  // The new display object comes last in the log, after the old objects have been released. Its
  // number 2 tells it from the one made at start-up.
  EXPECT_EQ(log[log.size() - 2], "DirectDrawCreate = 0x0 (directdraw#2)");
  EXPECT_EQ(log.back(), "directdraw#2/IDirectDraw.QueryInterface(IDirectDraw2) = 0x0");
  const win32::LiveDisplayObjects live = win32::CountLiveDisplayObjects();
  EXPECT_EQ(live.displayObjects, 1);
  EXPECT_EQ(live.surfaces, 0);
  EXPECT_EQ(live.palettes, 0);
  EXPECT_EQ(SavedPageImages[0], nullptr);
  EXPECT_EQ(SavedPageImages[1], nullptr);
}

// Runs as an exit procedure and reports on stderr, the stream a death test compares. It stays
// silent unless the mode is active and both surfaces are still alive, so the message proves that
// the exit chain runs before any closing.
void ModeStillOpenAtExit() {
  if (GraphicsActive && win32::CountLiveDisplayObjects().surfaces == 2) {
    std::fputs("mode still open\n", stderr);
  }
}

TEST_F(WindowProcedure, CtrlCAndCtrlBreakEndTheProgramWith255WithTheModeOpen) {
  const Sent breaks[] = {{WM_CHAR, 3}, {WM_KEYDOWN, VK_CANCEL}};
  for (const Sent& b : breaks) {
    auto sendBreak = [&] {
      // Set inside the lambda, so only the child process of the death test gets it. The parent's
      // mode stays open for the second break.
      ExitProcedureSlot = ModeStillOpenAtExit;
      Send(b.message, b.wParam);
    };
    // The pattern is anchored at both ends, so any other output on stderr fails the case as well.
    EXPECT_EXIT(sendBreak(), ::testing::ExitedWithCode(255), "^mode still open\n$")
        << std::hex << b.message;
  }
}

// While the program is away a quit message does not end the wait: the program comes back
// and goes on. A second quit signal ends it all the same, also while it is away.
TEST_F(WindowProcedure, AQuitMessageWhileAwayIsDroppedAndASecondQuitSignalEnds255) {
  auto quitTwiceWhileAway = [this] {
    int waits = 0;
    display_.onWait = [&] {
      if (++waits == 1) Push(Plain(device::DisplayEventKind::Quit));
      if (waits == 2) Push(Plain(device::DisplayEventKind::FocusGained));
    };
    Push(Plain(device::DisplayEventKind::FocusLost));
    if (IsKeyWaiting() || !AppActive) return;
    std::fputs("came back\n", stderr);
    display_.onWait = [] { win32::RequestQuitFromSignal(); };
    Push(Plain(device::DisplayEventKind::FocusLost));
    IsKeyWaiting();
  };
  EXPECT_EXIT(quitTwiceWhileAway(), ::testing::ExitedWithCode(255), "^came back\n$");
}

TEST_F(WindowProcedure, AQuitMessageTakenByTheKeyTestEnds255) {
  auto takeQuit = [this] {
    // The program is still active here, so the key test itself takes the quit.
    Push(Plain(device::DisplayEventKind::Quit));
    IsKeyWaiting();
  };
  EXPECT_EXIT(takeQuit(), ::testing::ExitedWithCode(255), "");
}

}  // namespace
}  // namespace karn::testing
