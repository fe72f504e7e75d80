#include "lib/graph/display_objects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/graph/palette.h"
#include "platform/win32/fake_ddraw.h"

namespace karn::testing {
namespace {

using win32::CountLiveDisplayObjects;
using win32::DisplayCallLog;

int windowToken;

class DisplayObjects : public ::testing::Test {
 protected:
  void SetUp() override { win32::ResetDisplay(); }
  void TearDown() override {
    ReleaseDisplayObjects();
    DisplayObjectReady = false;
    HasDirectDraw2 = false;
    win32::InstallDisplayDriver(nullptr);
  }

  // What a mode set creates: exclusive level, 640 x 480 x 8, the primary with its back buffer.
  void OpenSurfaces() {
    ASSERT_EQ(DirectDrawObject->SetCooperativeLevel(&windowToken, 0x11), win32::DD_OK);
    ASSERT_EQ(DirectDraw2Object->SetDisplayMode(640, 480, 8, 0, 1), win32::DD_OK);
    win32::DDSURFACEDESC description{};
    description.dwSize = sizeof(description);
    description.dwFlags = win32::DDSD_CAPS | win32::DDSD_BACKBUFFERCOUNT;
    description.dwBackBufferCount = 1;
    description.ddsCaps.dwCaps = 0x218;
    ASSERT_EQ(DirectDraw2Object->CreateSurface(&description, &PrimarySurface, nullptr),
              win32::DD_OK);
    win32::DDSCAPS caps{win32::DDSCAPS_BACKBUFFER};
    ASSERT_EQ(PrimarySurface->GetAttachedSurface(&caps, &BackBufferSurface), win32::DD_OK);
  }
};

TEST_F(DisplayObjects, CreateGetsBothInterfaces) {
  ASSERT_TRUE(CreateDisplayObject());
  EXPECT_NE(DirectDrawObject, nullptr);
  EXPECT_TRUE(HasDirectDraw2);
  EXPECT_NE(DirectDraw2Object, nullptr);
}

TEST_F(DisplayObjects, CreateWithoutTheSecondInterface) {
  win32::CurrentDisplayConfig().withoutDirectDraw2 = true;
  ASSERT_TRUE(CreateDisplayObject());
  EXPECT_FALSE(HasDirectDraw2);
  EXPECT_EQ(DirectDraw2Object, nullptr);
  ReleaseDisplayObjects();
  EXPECT_EQ(CountLiveDisplayObjects().displayObjects, 0);
}

TEST_F(DisplayObjects, AFailedCreateChangesNothing) {
  win32::CurrentDisplayConfig().failCreate = true;
  HasDirectDraw2 = true;
  EXPECT_FALSE(CreateDisplayObject());
  EXPECT_EQ(DirectDrawObject, nullptr);
  EXPECT_TRUE(HasDirectDraw2);
}

TEST_F(DisplayObjects, ReleaseWithoutAPaletteReleasesEverythingInOrder) {
  ASSERT_TRUE(CreateDisplayObject());
  OpenSurfaces();
  win32::ClearDisplayCallLog();
  ReleaseDisplayObjects();
  const std::vector<std::string> expected = {
      "surface#1.Release = 0",
      "directdraw#1/IDirectDraw2.Release = 1",
      "directdraw#1/IDirectDraw.Release = 0",
  };
  EXPECT_EQ(DisplayCallLog(), expected);
  EXPECT_EQ(DirectDrawObject, nullptr);
  EXPECT_EQ(DirectDraw2Object, nullptr);
  EXPECT_EQ(PrimarySurface, nullptr);
  EXPECT_EQ(BackBufferSurface, nullptr);
  EXPECT_EQ(PaletteObject, nullptr);
  EXPECT_EQ(CountLiveDisplayObjects().displayObjects, 0);
  EXPECT_EQ(CountLiveDisplayObjects().surfaces, 0);
  EXPECT_EQ(win32::CurrentDisplayMode().width, 1024u);
}

TEST_F(DisplayObjects, ReleaseStartsWithThePalette) {
  ASSERT_TRUE(CreateDisplayObject());
  OpenSurfaces();
  ASSERT_TRUE(ApplyPalette(BuiltInPalette));
  win32::ClearDisplayCallLog();
  ReleaseDisplayObjects();
  ASSERT_FALSE(DisplayCallLog().empty());
  EXPECT_EQ(DisplayCallLog().front(), "palette#1.Release = 1");  // the surface's own reference
  EXPECT_EQ(CountLiveDisplayObjects().palettes, 0);
  EXPECT_EQ(CountLiveDisplayObjects().surfaces, 0);
}

}  // namespace
}  // namespace karn::testing
