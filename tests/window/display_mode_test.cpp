// DirectDraw on the window manager's screen: the modes offered, the frames the message calls
// present (at the mode's size, only when something changed, through the palette or the
// colour masks), and the display given back.

#include <cstring>

#include "device/display/frame_presenter.h"
#include "device/display/page_conversion.h"
#include "platform/win32/ddraw_display.h"
#include "tests/window/window_fixture.h"

namespace karn::testing {
namespace {

using namespace win32;

class DisplayModeTest : public WindowTest {
 protected:
  void TearDown() override {
    if (primary_ != nullptr) primary_->Release();
    if (palette_ != nullptr) palette_->Release();
    if (second_ != nullptr) second_->Release();
    if (first_ != nullptr) first_->Release();
    WindowTest::TearDown();
  }

  HRESULT Open(DWORD width, DWORD height, DWORD bits) {
    OpenWindow();
    EXPECT_EQ(DirectDrawCreate(nullptr, &first_, nullptr), DD_OK);
    void* second = nullptr;
    EXPECT_EQ(first_->QueryInterface(IID_IDirectDraw2, &second), DD_OK);
    second_ = static_cast<IDirectDraw2*>(second);
    if (HRESULT r = first_->SetCooperativeLevel(window_, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN)) {
      return r;
    }
    if (HRESULT r = second_->SetDisplayMode(width, height, bits, 0, DDSDM_STANDARDVGAMODE)) {
      return r;
    }
    DDSURFACEDESC description{};
    description.dwSize = sizeof(description);
    description.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    description.dwBackBufferCount = 1;
    description.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    if (HRESULT r = second_->CreateSurface(&description, &primary_, nullptr)) return r;
    DDSURFACEDESC locked{};
    locked.dwSize = sizeof(locked);
    EXPECT_EQ(primary_->Lock(nullptr, &locked, 0, nullptr), DD_OK);
    primary_->Unlock(locked.lpSurface);
    page_ = static_cast<BYTE*>(locked.lpSurface);
    pitch_ = locked.lPitch;
    std::memset(page_, 0, static_cast<size_t>(pitch_) * height);
    return DD_OK;
  }

  // One pass of a polling program, a frame interval after the last.
  void NextFrame() {
    clock_.AdvanceMilliseconds(17);
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  }

  IDirectDraw* first_ = nullptr;
  IDirectDraw2* second_ = nullptr;
  IDirectDrawSurface* primary_ = nullptr;
  IDirectDrawPalette* palette_ = nullptr;
  BYTE* page_ = nullptr;
  LONG pitch_ = 0;
};

TEST_F(DisplayModeTest, EverySizeUpToTheDesktopsIsOfferedAtTheFiveDepthsOnly) {
  ASSERT_EQ(Open(640, 480, 8), DD_OK);
  ExpectSequence({{WM_DISPLAYCHANGE, kBoth, 8, (480 << 16) | 640}}, "SetDisplayMode");
  EXPECT_EQ(display_.mode.width, 640u);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);
  primary_->Release();
  primary_ = nullptr;
  for (DWORD bits : {15u, 16u, 24u, 32u}) {
    EXPECT_EQ(second_->SetDisplayMode(333, 222, bits, 0, 0), DD_OK) << bits;
  }
  EXPECT_EQ(second_->SetDisplayMode(1024, 768, 8, 0, 0), DD_OK);
  EXPECT_EQ(second_->SetDisplayMode(1025, 768, 8, 0, 0), DDERR_INVALIDMODE);
  EXPECT_EQ(second_->SetDisplayMode(640, 769, 8, 0, 0), DDERR_INVALIDMODE);
  EXPECT_EQ(second_->SetDisplayMode(640, 480, 4, 0, 0), DDERR_INVALIDMODE);
  EXPECT_EQ(second_->SetDisplayMode(640, 480, 12, 0, 0), DDERR_INVALIDMODE);
  EXPECT_EQ(first_->SetCooperativeLevel(reinterpret_cast<HWND>(&pitch_), 0x11),
            DDERR_INVALIDPARAMS);  // not a window
  Received.clear();
}

TEST_F(DisplayModeTest, AFrameIsPresentedAtTheModesSizeOnlyWhenThePageOrPaletteChanged) {
  ASSERT_EQ(Open(320, 200, 8), DD_OK);
  NextFrame();
  ASSERT_EQ(display_.frames.size(), 1u);
  EXPECT_EQ(display_.frames[0].width, 320u);
  EXPECT_EQ(display_.frames[0].height, 200u);
  EXPECT_EQ(display_.frames[0].page.size(), 320u * 200u);
  NextFrame();
  NextFrame();
  EXPECT_EQ(display_.frames.size(), 1u);  // nothing changed

  PALETTEENTRY entries[256] = {};
  entries[7] = PALETTEENTRY{252, 84, 0, 0};
  ASSERT_EQ(first_->CreatePalette(DDPCAPS_8BIT, entries, &palette_, nullptr), DD_OK);
  ASSERT_EQ(primary_->SetPalette(palette_), DD_OK);
  page_[5 * pitch_ + 9] = 7;
  NextFrame();
  ASSERT_EQ(display_.frames.size(), 2u);
  const device::RecordedFrame& frame = display_.frames[1];
  EXPECT_EQ(frame.page[5 * 320 + 9], 7);
  EXPECT_EQ(frame.pixels[5 * 320 + 9], 0xFFFC5400u);  // through the lookup table
  EXPECT_EQ(frame.pixels[0], 0xFF000000u);
  ASSERT_EQ(frame.palette.size(), 256u);
  EXPECT_EQ(frame.palette[7].red, 252);

  entries[7] = PALETTEENTRY{0, 0, 252, 0};
  palette_->SetEntries(0, 7, 1, &entries[7]);
  MSG message{};
  clock_.AdvanceMilliseconds(10);
  PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);
  EXPECT_EQ(display_.frames.size(), 2u);  // no more than one frame in a sixtieth of a second
  NextFrame();
  ASSERT_EQ(display_.frames.size(), 3u);  // the palette alone changed
  EXPECT_EQ(display_.frames[2].pixels[5 * 320 + 9], 0xFF0000FCu);
}

// An idle polling program sleeps on the display until the next frame is due; the frame
// then carries the rectangle that changed.
TEST_F(DisplayModeTest, AnIdlePollWaitsUntilTheNextFrameIsDue) {
  ASSERT_EQ(Open(320, 200, 8), DD_OK);
  NextFrame();
  ASSERT_EQ(display_.frames.size(), 1u);
  clock_.AdvanceMilliseconds(5);
  page_[5 * pitch_ + 9] = 7;
  page_[8 * pitch_ + 30] = 7;
  MSG message{};
  display_.waits.clear();
  EXPECT_EQ(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE), FALSE);
  EXPECT_EQ(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE), FALSE);
  // 16.7 ms after the frame, rounded up: the clock stands still while the fake waits.
  EXPECT_EQ(display_.waits, (std::vector<uint32_t>{12, 12}));
  clock_.AdvanceMilliseconds(12);
  EXPECT_EQ(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE), FALSE);
  ASSERT_EQ(display_.frames.size(), 2u);
  const device::PageRect changed = display_.frames[1].changed;
  EXPECT_EQ(changed.x, 9u);
  EXPECT_EQ(changed.y, 5u);
  EXPECT_EQ(changed.width, 22u);
  EXPECT_EQ(changed.height, 4u);
}

// A program that polls takes its input until the queue is empty and draws after that: the
// first change after a quiet spell goes out at the next poll, not a frame later.
TEST_F(DisplayModeTest, WhatAPollingProgramDrawsAfterItsInputAfterAPauseIsShownAtOnce) {
  ASSERT_EQ(Open(320, 200, 8), DD_OK);
  NextFrame();
  ASSERT_EQ(display_.frames.size(), 1u);
  for (int pass = 0; pass < 6; ++pass) NextFrame();  // a quiet spell, looked at and unchanged
  display_.Push(device::ScriptedPointer(device::DisplayEventKind::PointerMotion, 9, 5));
  MSG message{};
  int taken = 0;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) ++taken;
  EXPECT_EQ(taken, 1);
  page_[5 * pitch_ + 9] = 7;
  PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);
  ASSERT_EQ(display_.frames.size(), 2u);
  EXPECT_EQ(display_.frames[1].page[5 * 320 + 9], 7);
}

TEST_F(DisplayModeTest, SixteenBitPixelsGoThroughTheColourMasks) {
  ASSERT_EQ(Open(64, 32, 16), DD_OK);
  const uint16_t pixels[] = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x8410};
  std::memcpy(page_ + 3 * pitch_, pixels, sizeof pixels);
  NextFrame();
  ASSERT_EQ(display_.frames.size(), 1u);
  const uint32_t* row = display_.frames[0].pixels.data() + 3 * 64;
  EXPECT_EQ(row[0], 0xFFFF0000u);
  EXPECT_EQ(row[1], 0xFF00FF00u);
  EXPECT_EQ(row[2], 0xFF0000FFu);
  EXPECT_EQ(row[3], 0xFFFFFFFFu);
  EXPECT_EQ(row[4], 0xFF848284u);  // 5 and 6 bits widened by repeating their high bits
}

TEST_F(DisplayModeTest, ReleasingTheDisplayObjectGivesTheDisplayBack) {
  ASSERT_EQ(Open(640, 480, 8), DD_OK);
  primary_->Release();
  primary_ = nullptr;
  second_->Release();
  second_ = nullptr;
  first_->Release();
  first_ = nullptr;
  EXPECT_EQ(display_.mode.width, 0u);  // the window shows nothing of the mode
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  EXPECT_TRUE(display_.IsOpen());
  Received.clear();
}

TEST(PageConversion, ComponentsOfEveryWidthBecomeEightBitsByRepeatingTheirHighBits) {
  for (uint32_t bits = 1; bits <= 8; ++bits) {
    const uint32_t mask = ((1u << bits) - 1) << 3;
    for (uint32_t value = 0; value < (1u << bits); ++value) {
      // The reference: the value scaled to 0..255 and truncated, as repeated bits give it.
      uint32_t expected = 0;
      for (int bit = 7; bit >= 0; --bit) {
        const int source = static_cast<int>(bits) - 1 - ((7 - bit) % static_cast<int>(bits));
        expected |= ((value >> source) & 1u) << bit;
      }
      EXPECT_EQ(device::ExpandComponent(value << 3, mask), expected) << bits << " " << value;
    }
  }
  EXPECT_EQ(device::ExpandComponent(0xFFFFFFFF, 0), 0);
}

}  // namespace
}  // namespace karn::testing

namespace karn::testing {
namespace {

TEST(PageConversion, DeepPixelsTakeTheirComponentsFromTheMasks) {
  const uint8_t page24[] = {0x56, 0x34, 0x12, 0xFF, 0x00, 0x80};
  const uint8_t page32[] = {0x56, 0x34, 0x12, 0x99, 0x00, 0x00, 0xFF, 0x00};
  struct Case {
    const uint8_t* memory;
    uint32_t bits;
    uint32_t red, green, blue;
    uint32_t expected[2];
  } const cases[] = {
      {page24, 24, 0xFF0000, 0xFF00, 0xFF, {0xFF123456, 0xFF8000FF}},
      {page32, 32, 0xFF0000, 0xFF00, 0xFF, {0xFF123456, 0xFFFF0000}},
      {page32, 32, 0xFF, 0xFF00, 0xFF0000, {0xFF563412, 0xFF0000FF}},      // blue in the high byte
      {page32, 32, 0x3FF00000, 0xFFC00, 0x3FF, {0xFF642315, 0xFF03F000}},  // 10 bits each, top 8
                                                                           // kept
  };
  for (const Case& c : cases) {
    device::PageView view{c.memory, 0, 2, 1, c.bits, c.red, c.green, c.blue, nullptr};
    uint32_t pixels[2] = {};
    device::PageConverter converter;
    converter.Convert(view, pixels, 2);
    EXPECT_EQ(pixels[0], c.expected[0]) << c.bits << " bits, red mask " << c.red;
    EXPECT_EQ(pixels[1], c.expected[1]) << c.bits << " bits, red mask " << c.red;
  }
}

}  // namespace
}  // namespace karn::testing

namespace karn::testing {
namespace {

// A page that changes all the time, looked at every 1 ms or every 7 ms (late for most
// frames): 60 frames in a second.
TEST(FramePresenter, APageThatChangesAllTheTimeGetsSixtyFramesASecond) {
  for (uint64_t step_ms : {1u, 7u}) {
    device::FakeDisplay display;
    device::FramePresenter presenter;
    uint8_t pixels[4 * 2] = {};
    device::PageView page{pixels, 4, 4, 2, 8, 0, 0, 0, nullptr};
    for (uint64_t now_ms = 0; now_ms < 1000; now_ms += step_ms) {
      ++pixels[0];
      presenter.Tick(display, page, now_ms * 1'000'000);
    }
    EXPECT_EQ(presenter.FramesPresented(), 60u) << "every " << step_ms << " ms";
    EXPECT_EQ(display.frames.size(), 60u);
  }
}

// A page that stays unchanged with nothing happening is looked at ever less often: after a
// frame, two, four, then every 100 ms; a prompt brings the looks back at once.
TEST(FramePresenter, AnUnchangedPageIsLookedAtLessAndLessOften) {
  constexpr uint64_t kFrame = device::kFrameIntervalNanoseconds;
  device::FakeDisplay display;
  device::FramePresenter presenter;
  uint8_t pixels[4 * 2] = {};
  device::PageView page{pixels, 4, 4, 2, 8, 0, 0, 0, nullptr};
  uint64_t now = 0;
  EXPECT_TRUE(presenter.Tick(display, page, now));
  now += kFrame;
  std::vector<uint64_t> gaps;
  for (int look = 0; look < 6; ++look) {
    EXPECT_FALSE(presenter.Tick(display, page, now));
    gaps.push_back(presenter.UntilDue(now));
    now += presenter.UntilDue(now);
  }
  EXPECT_EQ(gaps,
            (std::vector<uint64_t>{
                kFrame, 2 * kFrame, 4 * kFrame, device::kQuietLookIntervalNanoseconds,
                device::kQuietLookIntervalNanoseconds, device::kQuietLookIntervalNanoseconds}));
  presenter.Prompt();
  ++pixels[0];
  EXPECT_TRUE(presenter.Tick(display, page, now));  // at once, not 100 ms later
  EXPECT_FALSE(presenter.Tick(display, page, now + kFrame));
  EXPECT_EQ(presenter.UntilDue(now + kFrame), kFrame);
}

// After a quiet spell, a change that input prompted goes out at the first look, not at the
// next step of a grid; one that nobody prompted goes out within a frame; and one that comes
// less than a frame after the last frame waits for the interval to pass.
TEST(FramePresenter, AChangeAfterAQuietSpellIsPresentedAtOnce) {
  constexpr uint64_t kMs = 1'000'000;
  device::FakeDisplay display;
  device::FramePresenter presenter;
  uint8_t pixels[4 * 2] = {};
  device::PageView page{pixels, 4, 4, 2, 8, 0, 0, 0, nullptr};
  EXPECT_TRUE(presenter.Tick(display, page, 0));
  EXPECT_FALSE(presenter.Tick(display, page, 20 * kMs));  // unchanged: looked at, not shown

  ++pixels[0];
  presenter.Prompt();
  EXPECT_TRUE(presenter.Tick(display, page, 25 * kMs));

  ++pixels[0];
  presenter.Prompt();
  // 5 ms after the last frame: the next frame is due on the grid the frame at 0 began.
  EXPECT_FALSE(presenter.Tick(display, page, 30 * kMs));
  EXPECT_EQ(presenter.UntilDue(30 * kMs), 2 * device::kFrameIntervalNanoseconds - 30 * kMs);
  EXPECT_TRUE(presenter.Tick(display, page, 2 * device::kFrameIntervalNanoseconds));

  EXPECT_FALSE(presenter.Tick(display, page, 200 * kMs));
  ++pixels[0];  // unprompted
  EXPECT_FALSE(presenter.Tick(display, page, 201 * kMs));
  EXPECT_TRUE(presenter.Tick(display, page, 200 * kMs + device::kFrameIntervalNanoseconds));
  EXPECT_EQ(display.frames.size(), 4u);
}

}  // namespace
}  // namespace karn::testing
