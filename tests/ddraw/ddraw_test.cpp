/*
 * Drives the DirectDraw fake through the steps of a full-screen program: create the object, ask
 * for its second interface, take the display exclusively, set a mode, create a flipping primary
 * surface, then lock it or give it a palette. The display is global state: CurrentDisplayConfig
 * chooses the modes on offer and the steps that fail, while the current mode, the shown frame, the
 * live object counts and the call log tell what happened. Each test begins with ResetDisplay and
 * ends with a check that no object is left. A test that gives up a fixture pointer's reference
 * must therefore set that pointer to null, or teardown releases it again.
 */
#include "platform/win32/ddraw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/fake_ddraw.h"

namespace karn::testing {
namespace {

using namespace win32;

// Only the address is used, as a window handle that is not null. No window stands behind it.
int windowToken;
HWND const kWindow = &windowToken;

class DirectDrawTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetDisplay(); }
  void TearDown() override {
    if (palette_ != nullptr) palette_->Release();
    if (primary_ != nullptr) primary_->Release();
    if (second_ != nullptr) second_->Release();
    if (first_ != nullptr) first_->Release();
    // Counted after the releases above, so a reference that a test took and did not give back
    // fails that test.
    EXPECT_EQ(CountLiveDisplayObjects().displayObjects, 0);
    EXPECT_EQ(CountLiveDisplayObjects().surfaces, 0);
    EXPECT_EQ(CountLiveDisplayObjects().palettes, 0);
    InstallDisplayDriver(nullptr);
  }

  // QueryInterface hands out a reference of its own, so first_ and second_ each need a Release
  // although they belong to one object.
  void Create() {
    ASSERT_EQ(DirectDrawCreate(nullptr, &first_, nullptr), DD_OK);
    void* second = nullptr;
    ASSERT_EQ(first_->QueryInterface(IID_IDirectDraw2, &second), DD_OK);
    second_ = static_cast<IDirectDraw2*>(second);
  }

  // The steps of a full-screen mode set with a primary surface and one back buffer.
  HRESULT OpenMode(DWORD width, DWORD height, DWORD bits) {
    // DD_OK is 0, so any other result enters the branch. The first step to fail ends the sequence
    // with its own code, and primary_ is not touched.
    if (HRESULT r = first_->SetCooperativeLevel(kWindow, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN)) {
      return r;
    }
    if (HRESULT r = second_->SetDisplayMode(width, height, bits, 0, DDSDM_STANDARDVGAMODE)) {
      return r;
    }
    DDSURFACEDESC description{};
    description.dwSize = sizeof(description);
    // Says which fields of the description are filled in. A surface description without DDSD_CAPS
    // is refused.
    description.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    // One back buffer beside the primary makes two live surfaces from a single CreateSurface call.
    description.dwBackBufferCount = 1;
    description.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    return second_->CreateSurface(&description, &primary_, nullptr);
  }

  // Locks the whole surface only to learn its size, pitch, pixel format and memory address, and
  // unlocks it before returning. The surface must not be locked already, or the Lock here is
  // refused as busy.
  static DDSURFACEDESC LockedDescription(IDirectDrawSurface* surface) {
    DDSURFACEDESC description{};
    description.dwSize = sizeof(description);
    EXPECT_EQ(surface->Lock(nullptr, &description, 0, nullptr), DD_OK);
    EXPECT_EQ(surface->Unlock(description.lpSurface), DD_OK);
    return description;
  }

  // Each pointer holds one counted reference while it is not null, and teardown gives back those
  // that remain.
  IDirectDraw* first_ = nullptr;
  IDirectDraw2* second_ = nullptr;
  IDirectDrawSurface* primary_ = nullptr;
  IDirectDrawPalette* palette_ = nullptr;
};

TEST_F(DirectDrawTest, CreationCanFailAndTheSecondInterfaceCanBeMissing) {
  CurrentDisplayConfig().failCreate = true;
  // Starts as a pointer that is not null, so the check below proves that the failed call cleared
  // it. The missing second interface is tested the same way.
  IDirectDraw* object = reinterpret_cast<IDirectDraw*>(&windowToken);
  EXPECT_NE(DirectDrawCreate(nullptr, &object, nullptr), DD_OK);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(CountLiveDisplayObjects().displayObjects, 0);

  CurrentDisplayConfig().failCreate = false;
  CurrentDisplayConfig().withoutDirectDraw2 = true;
  ASSERT_EQ(DirectDrawCreate(nullptr, &first_, nullptr), DD_OK);
  void* second = &windowToken;
  EXPECT_EQ(first_->QueryInterface(IID_IDirectDraw2, &second), E_NOINTERFACE);
  EXPECT_EQ(second, nullptr);
}

TEST_F(DirectDrawTest, BothInterfacesShareOneReferenceCount) {
  Create();
  EXPECT_EQ(CountLiveDisplayObjects().displayObjects, 1);
  // Release returns the references that remain: 1 after the second interface, 0 after the first.
  EXPECT_EQ(second_->Release(), 1u);
  second_ = nullptr;
  EXPECT_EQ(first_->Release(), 0u);
  first_ = nullptr;
  EXPECT_EQ(CountLiveDisplayObjects().displayObjects, 0);
}

TEST_F(DirectDrawTest, OpensEveryDepthWithItsMasksAndAPaddedPitch) {
  struct Depth {
    DWORD bits;
    DWORD red, green, blue;
    DWORD bytes;
  };
  // The masks are red, green and blue. At 8 bits they are 0 because pixels are palette indexes. 15
  // bits split 5-5-5 and 16 bits split 5-6-5, and both take two bytes a pixel.
  const Depth depths[] = {{8, 0, 0, 0, 1},
                          {15, 0x7C00, 0x03E0, 0x001F, 2},
                          {16, 0xF800, 0x07E0, 0x001F, 2},
                          {24, 0xFF0000, 0xFF00, 0xFF, 3},
                          {32, 0xFF0000, 0xFF00, 0xFF, 4}};
  for (const Depth& d : depths) {
    // SetUp runs once for the whole test, so each depth resets the display itself and releases its
    // objects at the end of the round.
    ResetDisplay();
    CurrentDisplayConfig().pitchPaddingBytes = 12;
    Create();
    ASSERT_EQ(OpenMode(640, 480, d.bits), DD_OK) << d.bits;
    EXPECT_EQ(CurrentDisplayMode().bitsPerPixel, d.bits);
    DDSCAPS caps{DDSCAPS_BACKBUFFER};
    IDirectDrawSurface* back = nullptr;
    ASSERT_EQ(primary_->GetAttachedSurface(&caps, &back), DD_OK);
    const DDSURFACEDESC front = LockedDescription(primary_);
    const DDSURFACEDESC behind = LockedDescription(back);
    EXPECT_EQ(front.dwWidth, 640u);
    EXPECT_EQ(front.dwHeight, 480u);
    // The pitch is longer than the visible row: at 24 bits it is 640 * 3 + 12 = 1932 bytes. Code
    // that steps down a row has to add the pitch, not the width.
    EXPECT_EQ(front.lPitch, static_cast<LONG>(640 * d.bytes + 12));
    EXPECT_EQ(front.ddpfPixelFormat.dwRBitMask, d.red);
    EXPECT_EQ(front.ddpfPixelFormat.dwGBitMask, d.green);
    EXPECT_EQ(front.ddpfPixelFormat.dwBBitMask, d.blue);
    EXPECT_EQ(behind.lPitch, front.lPitch);
    EXPECT_NE(front.lpSurface, behind.lpSurface);
    // Both memories stay writable after Unlock, and page 0 is what the screen shows.
    std::memset(front.lpSurface, 0x11, front.lPitch * 480);
    std::memset(behind.lpSurface, 0x22, behind.lPitch * 480);
    DisplayFrame frame;
    ASSERT_TRUE(QueryDisplayFrame(&frame));
    EXPECT_EQ(frame.memory, front.lpSurface);
    EXPECT_EQ(frame.pitch, front.lPitch);
    EXPECT_EQ(frame.bitsPerPixel, d.bits);
    // First byte of the bottom right pixel. 0x11 is the fill of the primary surface, and 0x22
    // would mean that the back buffer is shown.
    EXPECT_EQ(frame.memory[frame.pitch * 479 + 639 * d.bytes], 0x11);
    EXPECT_EQ(CountLiveDisplayObjects().surfaces, 2);
    // Gives back only the reference that GetAttachedSurface handed out.
    back->Release();
    EXPECT_EQ(CountLiveDisplayObjects().surfaces, 2);  // the back buffer goes with the primary
    primary_->Release();
    primary_ = nullptr;
    EXPECT_EQ(CountLiveDisplayObjects().surfaces, 0);
    // Without a primary surface there is no frame to show.
    EXPECT_FALSE(QueryDisplayFrame(&frame));
    second_->Release();
    first_->Release();
    second_ = nullptr;
    first_ = nullptr;
  }
}

TEST_F(DirectDrawTest, RefusesModesItDoesNotOffer) {
  CurrentDisplayConfig().modes = {DisplayMode{640, 480, 16}};
  Create();
  // The refusal comes from the mode step, after the exclusive level was taken, so the two calls
  // below are judged by their mode and not by a missing level.
  EXPECT_EQ(OpenMode(640, 480, 8), DDERR_INVALIDMODE);
  // Size and depth are on offer here. It is the refresh rate of 75 that is refused.
  EXPECT_EQ(second_->SetDisplayMode(640, 480, 16, 75, 0), DDERR_INVALIDMODE);
  EXPECT_EQ(first_->SetDisplayMode(640, 480, 16), DD_OK);
  EXPECT_EQ(CurrentDisplayMode().bitsPerPixel, 16u);
}

TEST_F(DirectDrawTest, TheModeNeedsTheDisplayExclusively) {
  Create();
  // No cooperative level has been set yet.
  EXPECT_EQ(first_->SetDisplayMode(640, 480, 8), DDERR_NOEXCLUSIVEMODE);
  EXPECT_EQ(first_->SetCooperativeLevel(nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN),
            DDERR_INVALIDPARAMS);
  // The exclusive level is taken only together with the full-screen flag, and only with a window,
  // as the call before shows.
  EXPECT_EQ(first_->SetCooperativeLevel(kWindow, DDSCL_EXCLUSIVE), DDERR_INVALIDPARAMS);
  ASSERT_EQ(first_->SetCooperativeLevel(kWindow, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);

  IDirectDraw* other = nullptr;
  ASSERT_EQ(DirectDrawCreate(nullptr, &other, nullptr), DD_OK);
  // The level belongs to one object at a time. A second object is refused even with the same
  // window.
  EXPECT_EQ(other->SetCooperativeLevel(kWindow, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN),
            DDERR_EXCLUSIVEMODEALREADYSET);
  other->Release();

  ASSERT_EQ(first_->SetDisplayMode(800, 600, 32), DD_OK);
  EXPECT_EQ(CurrentDisplayMode().width, 800u);
  second_->Release();
  second_ = nullptr;
  first_->Release();  // the last reference: the display returns to the desktop mode
  first_ = nullptr;
  EXPECT_EQ(CurrentDisplayMode().width, 1024u);
}

TEST_F(DirectDrawTest, SurfaceCallsCheckTheirArguments) {
  Create();
  ASSERT_EQ(OpenMode(640, 480, 8), DD_OK);
  DDSURFACEDESC description{};
  description.dwSize = 108;  // the 32-bit system's size is not this system's
  EXPECT_EQ(primary_->Lock(nullptr, &description, 0, nullptr), DDERR_INVALIDPARAMS);
  description.dwSize = sizeof(description);
  ASSERT_EQ(primary_->Lock(nullptr, &description, 0, nullptr), DD_OK);
  // A second description keeps the first one intact, so its base address and pitch can be used to
  // check the partial lock below.
  DDSURFACEDESC again{};
  again.dwSize = sizeof(again);
  EXPECT_EQ(primary_->Lock(nullptr, &again, 0, nullptr), DDERR_SURFACEBUSY);
  EXPECT_EQ(primary_->Unlock(description.lpSurface), DD_OK);
  EXPECT_EQ(primary_->Unlock(description.lpSurface), DDERR_NOTLOCKED);
  RECT rect{10, 20, 30, 40};
  ASSERT_EQ(primary_->Lock(&rect, &again, 0, nullptr), DD_OK);
  // Locking a rectangle gives the address of its top left pixel: 20 rows down and 10 bytes in, as
  // a pixel is one byte at this depth.
  EXPECT_EQ(static_cast<BYTE*>(again.lpSurface),
            static_cast<BYTE*>(description.lpSurface) + 20 * description.lPitch + 10);
  primary_->Unlock(nullptr);

  IDirectDrawSurface* second = nullptr;
  DDSURFACEDESC noCaps{};
  noCaps.dwSize = sizeof(noCaps);
  EXPECT_EQ(second_->CreateSurface(&noCaps, &second, nullptr), DDERR_INVALIDPARAMS);
  DDSURFACEDESC primaryOnly{};
  primaryOnly.dwSize = sizeof(primaryOnly);
  primaryOnly.dwFlags = DDSD_CAPS;
  primaryOnly.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  // OpenMode already made a primary surface, and the display has room for one only.
  EXPECT_EQ(second_->CreateSurface(&primaryOnly, &second, nullptr),
            DDERR_PRIMARYSURFACEALREADYEXISTS);
  EXPECT_EQ(second, nullptr);
}

TEST_F(DirectDrawTest, FaultsCanBeInjectedIntoEachStep) {
  Create();
  // A fault stays on until it is switched off, so each is cleared before the next step is tried.
  CurrentDisplayConfig().failCooperativeLevel = true;
  EXPECT_NE(OpenMode(640, 480, 8), DD_OK);
  CurrentDisplayConfig().failCooperativeLevel = false;
  CurrentDisplayConfig().failCreateSurface = true;
  EXPECT_NE(OpenMode(640, 480, 8), DD_OK);
  EXPECT_EQ(primary_, nullptr);
  CurrentDisplayConfig().failCreateSurface = false;
  // The same object goes through all steps again: setting a level or mode it already holds is no
  // error.
  ASSERT_EQ(OpenMode(640, 480, 8), DD_OK);
  CurrentDisplayConfig().failAttachedSurface = true;
  DDSCAPS caps{DDSCAPS_BACKBUFFER};
  IDirectDrawSurface* back = nullptr;
  EXPECT_EQ(primary_->GetAttachedSurface(&caps, &back), DDERR_NOTFOUND);
  CurrentDisplayConfig().failLock = true;
  DDSURFACEDESC description{};
  description.dwSize = sizeof(description);
  EXPECT_NE(primary_->Lock(nullptr, &description, 0, nullptr), DD_OK);
}

TEST_F(DirectDrawTest, PalettesAttachToTheEightBitPrimarySurface) {
  Create();
  ASSERT_EQ(OpenMode(640, 480, 8), DD_OK);
  PALETTEENTRY entries[256] = {};
  // The fields are red, green, blue and flags, so 168 is the blue part.
  entries[1] = PALETTEENTRY{0, 0, 168, 0};
  CurrentDisplayConfig().failCreatePalette = true;
  EXPECT_NE(second_->CreatePalette(DDPCAPS_8BIT, entries, &palette_, nullptr), DD_OK);
  EXPECT_EQ(palette_, nullptr);
  CurrentDisplayConfig().failCreatePalette = false;
  ASSERT_EQ(second_->CreatePalette(DDPCAPS_8BIT, entries, &palette_, nullptr), DD_OK);
  CurrentDisplayConfig().failSetPalette = true;
  EXPECT_NE(primary_->SetPalette(palette_), DD_OK);
  DisplayFrame frame;
  ASSERT_TRUE(QueryDisplayFrame(&frame));
  // A refused SetPalette leaves the shown frame without a palette.
  EXPECT_FALSE(frame.hasPalette);
  CurrentDisplayConfig().failSetPalette = false;
  ASSERT_EQ(primary_->SetPalette(palette_), DD_OK);
  ASSERT_TRUE(QueryDisplayFrame(&frame));
  EXPECT_TRUE(frame.hasPalette);
  EXPECT_EQ(frame.palette[1].peBlue, 168);
  // The surface holds a reference of its own: the palette outlives the caller's release.
  palette_->Release();
  palette_ = nullptr;
  EXPECT_EQ(CountLiveDisplayObjects().palettes, 1);
  ASSERT_TRUE(QueryDisplayFrame(&frame));
  EXPECT_EQ(frame.palette[1].peBlue, 168);
}

TEST_F(DirectDrawTest, DeeperModesTakeNoPalette) {
  Create();
  ASSERT_EQ(OpenMode(640, 480, 16), DD_OK);
  PALETTEENTRY entries[256] = {};
  // Creating the palette works at any depth tried here. Only attaching it to a 16-bit surface is
  // refused.
  ASSERT_EQ(first_->CreatePalette(DDPCAPS_8BIT, entries, &palette_, nullptr), DD_OK);
  EXPECT_EQ(primary_->SetPalette(palette_), DDERR_INVALIDPIXELFORMAT);
}

TEST_F(DirectDrawTest, TheCallLogNamesTheInterfaceOfEachCall) {
  Create();
  // Drops the entries that Create made, so that the log holds the three calls of OpenMode alone.
  ClearDisplayCallLog();
  ASSERT_EQ(OpenMode(640, 480, 8), DD_OK);
  // Both interfaces are logged under object number 1. The flags add up: 0x11 is exclusive 0x10 and
  // full-screen 0x1, 0x21 is back buffer count 0x20 and caps 0x1, and 0x218 is primary 0x200, flip
  // 0x10 and complex 0x8.
  const std::vector<std::string> expected = {
      "directdraw#1/IDirectDraw.SetCooperativeLevel(window, 0x11) = 0x0",
      "directdraw#1/IDirectDraw2.SetDisplayMode(640, 480, 8, 0, 1) = 0x0",
      "directdraw#1/IDirectDraw2.CreateSurface(0x21, 0x218, 1) = 0x0",
  };
  EXPECT_EQ(DisplayCallLog(), expected);
}

}  // namespace
}  // namespace karn::testing
