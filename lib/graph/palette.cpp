/*
 * Builds a 256-colour palette at compile time in 6-bit levels (0 to 63) and turns a palette record
 * into a DirectDraw palette attached to the primary surface. ApplyPalette works on the record it
 * is given, and PaletteObject carries the created palette from one call to the next.
 */
#include "lib/graph/palette.h"

#include <cstring>

#include "lib/graph/display_objects.h"

namespace karn {
namespace {

struct Levels {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
};

// Levels lists red first but PaletteEntry stores blue first, so the order is reversed here.
constexpr PaletteEntry FromLevels(Levels levels) {
  return PaletteEntry{levels.blue, levels.green, levels.red, 0};
}

// A group of 24 colours from blue through magenta, red, yellow, green and cyan back to blue,
// with the high level h, the low level l and the levels a < b < c between them.
constexpr void FillGroup(PaletteRecord& record, int first, uint8_t h, uint8_t l, uint8_t a,
                         uint8_t b, uint8_t c) {
  // Each step moves one component by one level. With 63, 0, 16, 31, 47 from entry 32, entry 33 is
  // (16, 0, 63) and entry 36 is (63, 0, 63), after which blue falls.
  const Levels group[24] = {
      {l, l, h}, {a, l, h}, {b, l, h}, {c, l, h}, {h, l, h}, {h, l, c}, {h, l, b}, {h, l, a},
      {h, l, l}, {h, a, l}, {h, b, l}, {h, c, l}, {h, h, l}, {c, h, l}, {b, h, l}, {a, h, l},
      {l, h, l}, {l, h, a}, {l, h, b}, {l, h, c}, {l, h, h}, {l, c, h}, {l, b, h}, {l, a, h},
  };
  for (int i = 0; i < 24; ++i) record.entries[first + i] = FromLevels(group[i]);
}

constexpr PaletteRecord MakeBuiltInPalette() {
  PaletteRecord record{};
  record.head = 1;
  const Levels standard[16] = {
      {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
      {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
      {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
  };
  for (int i = 0; i < 16; ++i) record.entries[i] = FromLevels(standard[i]);
  const uint8_t greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) record.entries[16 + i] = FromLevels({greys[i], greys[i], greys[i]});
  // The starts lie 24 apart, so nine groups fill entries 32 to 247: high levels 63, 28 and 16,
  // each with three low levels, a higher one giving paler colours.
  FillGroup(record, 32, 63, 0, 16, 31, 47);
  FillGroup(record, 56, 63, 31, 39, 47, 55);
  FillGroup(record, 80, 63, 45, 49, 54, 58);
  FillGroup(record, 104, 28, 0, 7, 14, 21);
  FillGroup(record, 128, 28, 14, 17, 21, 24);
  FillGroup(record, 152, 28, 20, 22, 24, 26);
  FillGroup(record, 176, 16, 0, 4, 8, 12);
  FillGroup(record, 200, 16, 8, 10, 12, 14);
  FillGroup(record, 224, 16, 11, 12, 13, 15);
  for (int i = 248; i < 256; ++i) record.entries[i] = FromLevels({0, 0, 0});
  return record;
}

}  // namespace

// The extern declaration in the header gives this constant external linkage, which constexpr alone
// would not.
constexpr PaletteRecord BuiltInPalette = MakeBuiltInPalette();

PaletteRecord DefaultPalette = {};
PaletteRecord CurrentPalette = {};

void CopyDefaultPalette(PaletteRecord& record) {
  std::memcpy(&record, &DefaultPalette, sizeof(PaletteRecord));
}

bool ApplyPalette(const PaletteRecord& record) {
  win32::PALETTEENTRY entries[256];
  for (int i = 0; i < 256; ++i) {
    const PaletteEntry& e = record.entries[i];
    // Widens 6 bits to 8: 42 becomes 168 and 63 becomes 252. A level above 63 loses its top bits,
    // 64 giving 0.
    entries[i] =
        win32::PALETTEENTRY{static_cast<uint8_t>(e.red << 2), static_cast<uint8_t>(e.green << 2),
                            static_cast<uint8_t>(e.blue << 2), 0};
  }
  if (PaletteObject != nullptr) {
    PaletteObject->Release();
    // Cleared so that a failed creation below leaves null instead of a released pointer.
    PaletteObject = nullptr;
  }
  win32::IDirectDrawPalette* created = nullptr;
  const win32::HRESULT made =
      HasDirectDraw2 && DirectDraw2Object != nullptr
          ? DirectDraw2Object->CreatePalette(win32::DDPCAPS_8BIT, entries, &created, nullptr)
      : DirectDrawObject != nullptr
          ? DirectDrawObject->CreatePalette(win32::DDPCAPS_8BIT, entries, &created, nullptr)
          : win32::DDERR_GENERIC;
  if (made != win32::DD_OK) return false;
  // Held before attaching is tried, so the next call releases it even if attaching fails.
  PaletteObject = created;
  if (PrimarySurface == nullptr) return false;
  return PrimarySurface->SetPalette(created) == win32::DD_OK;
}

}  // namespace karn
