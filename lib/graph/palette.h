#pragma once
// The 256-entry palette of the 8-bit mode: the built-in VGA palette in 6-bit levels, the
// library's working copies, and loading a record into the display's palette.

#include <cstdint>

namespace karn {

struct PaletteEntry {
  uint8_t blue;
  uint8_t green;
  uint8_t red;
  uint8_t unused;  // 0 in the built-in palette, never read
};

struct PaletteRecord {
  uint16_t head;  // 1 in the built-in palette; nothing interprets it
  PaletteEntry entries[256];
};
static_assert(sizeof(PaletteRecord) == 1026);

// The VGA adapter's default 256-colour palette: the 16 standard colours, a grey ramp, nine
// groups of 24 colours around the colour circle, and 8 blacks.
extern const PaletteRecord BuiltInPalette;

// Copied from BuiltInPalette at every mode set; all 0 before the first.
extern PaletteRecord DefaultPalette;
// What the 8-bit mode set applies.
extern PaletteRecord CurrentPalette;

// Copies the 1026 bytes of DefaultPalette into `record`.
void CopyDefaultPalette(PaletteRecord& record);

// Loads `record` into the display's palette: each level x 4, the previous PaletteObject
// released before the new one is created, the new one held and attached to the primary
// surface. False when creating or attaching fails (a palette that failed to attach stays
// held), or when there is no primary surface to attach it to.
bool ApplyPalette(const PaletteRecord& record);

}  // namespace karn
