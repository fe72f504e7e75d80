/*
 * Checks the built-in 256-colour palette entry by entry, then how ApplyPalette hands a palette to
 * DirectDraw. The first tests only read or copy records whose levels run from 0 to 63. The
 * ApplyPaletteTest cases run against a fake display driver: ApplyPalette releases the palette
 * object it holds, creates a new one and attaches it to the primary surface. The result is read
 * back from the displayed frame or from the log of driver calls.
 */
#include "lib/graph/palette.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/graph/display_objects.h"
#include "platform/win32/fake_ddraw.h"

namespace karn::testing {
namespace {

struct Rgb {
  int red, green, blue;
};

Rgb Entry(const PaletteRecord& record, int i) {
  const PaletteEntry& e = record.entries[i];
  return Rgb{e.red, e.green, e.blue};
}

// The entry number goes into each message because the callers loop over many entries.
void ExpectEntry(const PaletteRecord& record, int i, Rgb want) {
  const Rgb got = Entry(record, i);
  EXPECT_EQ(got.red, want.red) << "entry " << i;
  EXPECT_EQ(got.green, want.green) << "entry " << i;
  EXPECT_EQ(got.blue, want.blue) << "entry " << i;
}

TEST(BuiltInPalette, HoldsTheStandardColoursAndTheGreyRamp) {
  // In entries 0 to 7 the bits of the number switch blue, green and red on at level 42; adding 8
  // raises each level by 21, so entry 1 {0, 0, 42} becomes entry 9 {21, 21, 63}. Entry 6 is the
  // exception: its green is 21 and not 42, which makes it brown, while entry 14 follows the rule.
  const Rgb standard[16] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                            {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                            {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                            {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  for (int i = 0; i < 16; ++i) ExpectEntry(BuiltInPalette, i, standard[i]);
  const int greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) ExpectEntry(BuiltInPalette, 16 + i, {greys[i], greys[i], greys[i]});
  for (int i = 248; i < 256; ++i) ExpectEntry(BuiltInPalette, i, {0, 0, 0});
  EXPECT_EQ(BuiltInPalette.head, 1);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(BuiltInPalette.entries[i].unused, 0) << i;
}

TEST(BuiltInPalette, GroupsGoAroundTheColourCircle) {
  struct Group {
    int first, h, l, a, b, c;
  };
  // Each group has 24 entries, and nine of them from 32 end at 248, where the black entries begin.
  // h is the highest level in a group, l the lowest, and a, b, c the steps between them. One
  // channel moves at a time, four entries from corner to corner. In the first group entry 32 is
  // {0, 0, 63}, 33 is {16, 0, 63} and 36 is {63, 0, 63}.
  const Group groups[] = {
      {32, 63, 0, 16, 31, 47}, {56, 63, 31, 39, 47, 55},  {80, 63, 45, 49, 54, 58},
      {104, 28, 0, 7, 14, 21}, {128, 28, 14, 17, 21, 24}, {152, 28, 20, 22, 24, 26},
      {176, 16, 0, 4, 8, 12},  {200, 16, 8, 10, 12, 14},  {224, 16, 11, 12, 13, 15}};
  for (const Group& g : groups) {
    ExpectEntry(BuiltInPalette, g.first, {g.l, g.l, g.h});  // blue
    ExpectEntry(BuiltInPalette, g.first + 1, {g.a, g.l, g.h});
    ExpectEntry(BuiltInPalette, g.first + 4, {g.h, g.l, g.h});  // magenta
    ExpectEntry(BuiltInPalette, g.first + 8, {g.h, g.l, g.l});  // red
    ExpectEntry(BuiltInPalette, g.first + 11, {g.h, g.c, g.l});
    ExpectEntry(BuiltInPalette, g.first + 12, {g.h, g.h, g.l});  // yellow
    ExpectEntry(BuiltInPalette, g.first + 16, {g.l, g.h, g.l});  // green
    ExpectEntry(BuiltInPalette, g.first + 20, {g.l, g.h, g.h});  // cyan
    // The last entry is one step short of blue, so the circle closes without repeating its first
    // colour.
    ExpectEntry(BuiltInPalette, g.first + 23, {g.l, g.a, g.h});
  }
}

TEST(CopyDefaultPalette, CopiesAllOfTheRecord) {
  std::memcpy(&DefaultPalette, &BuiltInPalette, sizeof(PaletteRecord));
  PaletteRecord record;
  // The record is filled with a byte above any level, so that a part left uncopied shows up in the
  // comparison, which covers the whole record and not just the colours.
  std::memset(&record, 0xAB, sizeof(record));
  CopyDefaultPalette(record);
  EXPECT_EQ(std::memcmp(&record, &BuiltInPalette, sizeof(record)), 0);
  DefaultPalette = PaletteRecord{};
}

// Only its address is used, in place of a window handle.
int windowToken;

// Sets up what ApplyPalette needs: the display object, an 8-bit mode and a primary surface to
// attach the palette to. The cooperative level comes before the mode, and the mode before the
// surface.
class ApplyPaletteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win32::ResetDisplay();
    ASSERT_TRUE(CreateDisplayObject());
    ASSERT_EQ(DirectDrawObject->SetCooperativeLevel(&windowToken, 0x11), win32::DD_OK);
    ASSERT_EQ(DirectDraw2Object->SetDisplayMode(640, 480, 8, 0, 1), win32::DD_OK);
    win32::DDSURFACEDESC description{};
    description.dwSize = sizeof(description);
    description.dwFlags = win32::DDSD_CAPS;
    description.ddsCaps.dwCaps = win32::DDSCAPS_PRIMARYSURFACE;
    ASSERT_EQ(DirectDraw2Object->CreateSurface(&description, &PrimarySurface, nullptr),
              win32::DD_OK);
    // Drops the calls made by the set-up, so that the log in a test starts with those of
    // ApplyPalette.
    win32::ClearDisplayCallLog();
  }
  void TearDown() override {
    ReleaseDisplayObjects();
    win32::InstallDisplayDriver(nullptr);
  }
};

TEST_F(ApplyPaletteTest, ScalesLevelsByFourInRedGreenBlueOrder) {
  PaletteRecord record = BuiltInPalette;
  // The initialiser runs blue, green, red, unused: this is blue 63, green 1, red 70. The 9 must
  // not reach the flags of the display entry, which are expected to be 0.
  record.entries[200] = PaletteEntry{63, 1, 70, 9};  // 70 x 4 keeps its low 8 bits
  ASSERT_TRUE(ApplyPalette(record));
  win32::DisplayFrame frame;
  ASSERT_TRUE(win32::QueryDisplayFrame(&frame));
  ASSERT_TRUE(frame.hasPalette);
  auto expect = [&](int i, int red, int green, int blue) {
    EXPECT_EQ(frame.palette[i].peRed, red) << i;
    EXPECT_EQ(frame.palette[i].peGreen, green) << i;
    EXPECT_EQ(frame.palette[i].peBlue, blue) << i;
    EXPECT_EQ(frame.palette[i].peFlags, 0) << i;
  };
  expect(1, 0, 0, 168);
  expect(4, 168, 0, 0);
  expect(15, 252, 252, 252);
  // 70 x 4 is 280, which leaves 24 in a byte; the other two levels are 1 x 4 and 63 x 4.
  expect(200, (70 * 4) & 0xFF, 4, 252);
}

TEST_F(ApplyPaletteTest, HoldsOnePaletteObjectAtATime) {
  ASSERT_TRUE(ApplyPalette(BuiltInPalette));
  ASSERT_TRUE(ApplyPalette(BuiltInPalette));
  // The number logged for Release is the count of references left. After SetPalette both the
  // program and the surface hold palette 1, so the program's release leaves 1. The surface gives
  // up the last reference inside the second SetPalette, whose own line is logged after that.
  const std::vector<std::string> expected = {
      "directdraw#1/IDirectDraw2.CreatePalette(0x4) = 0x0",
      "surface#1.SetPalette(palette#1) = 0x0",
      "palette#1.Release = 1",  // released before the second is created
      "directdraw#1/IDirectDraw2.CreatePalette(0x4) = 0x0",
      "palette#1.Release = 0",  // the surface lets go of it for the second
      "surface#1.SetPalette(palette#2) = 0x0",
  };
  EXPECT_EQ(win32::DisplayCallLog(), expected);
  EXPECT_EQ(win32::CountLiveDisplayObjects().palettes, 1);
}

TEST_F(ApplyPaletteTest, ThroughTheFirstInterfaceWithoutTheSecond) {
  // Leaves only the first DirectDraw interface, with pointer and flag changed together so that
  // they agree.
  DirectDraw2Object->Release();
  DirectDraw2Object = nullptr;
  HasDirectDraw2 = false;
  win32::ClearDisplayCallLog();
  ASSERT_TRUE(ApplyPalette(BuiltInPalette));
  EXPECT_EQ(win32::DisplayCallLog().front(), "directdraw#1/IDirectDraw.CreatePalette(0x4) = 0x0");
}

TEST_F(ApplyPaletteTest, FailuresAreReportedByTheResultOnly) {
  ASSERT_TRUE(ApplyPalette(BuiltInPalette));
  win32::CurrentDisplayConfig().failCreatePalette = true;
  EXPECT_FALSE(ApplyPalette(BuiltInPalette));
  EXPECT_EQ(PaletteObject, nullptr);  // the old one was released, no new one is held
  win32::DisplayFrame frame;
  ASSERT_TRUE(win32::QueryDisplayFrame(&frame));
  // The surface has its own reference to the first palette, so releasing the program's one does
  // not take the colours off the screen: 63 x 4 = 252.
  EXPECT_EQ(frame.palette[15].peRed, 252);  // the display keeps the palette it had

  // Creation has to work again here, so that the failure comes from attaching the palette.
  win32::CurrentDisplayConfig().failCreatePalette = false;
  win32::CurrentDisplayConfig().failSetPalette = true;
  EXPECT_FALSE(ApplyPalette(BuiltInPalette));
  EXPECT_NE(PaletteObject, nullptr);  // created, not attached, still held
}

}  // namespace
}  // namespace karn::testing
