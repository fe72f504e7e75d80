#pragma once
// The picture the screen probe draws, stage by stage; the presenter test draws the same
// picture into a screen of its own to know what the terminal must show.

#include <cstdint>
#include <string>

#include "device/terminal/cell_screen.h"

namespace karn::testing {

inline void PutText(device::CellScreen& screen, int column, int row, const std::string& text,
                    uint8_t attribute) {
  for (size_t i = 0; i < text.size(); ++i) {
    screen.Put(column + static_cast<int>(i), row, {static_cast<uint8_t>(text[i]), attribute});
  }
}

// Stage 1: text, all 16 colours on all 16 backgrounds, box drawing, the control-code
// pictures, the bottom-right cell; cursor visible at (5, 10). Stage 2: a few cells changed,
// cursor hidden. Stage 3: the key the probe read, cursor visible after it.
inline void DrawProbeScene(device::CellScreen& screen, int stage, char key = 0) {
  if (stage >= 1) {
    PutText(screen, 0, 0, "Hello, terminal", 0x07);
    for (int colour = 0; colour < 16; ++colour) {
      screen.Put(
          2 * colour, 1,
          {static_cast<uint8_t>('A' + colour), static_cast<uint8_t>(colour | (15 - colour) << 4)});
    }
    for (int c = 0xB0; c <= 0xDF; ++c) screen.Put(c - 0xB0, 2, {static_cast<uint8_t>(c), 0x1F});
    for (int c = 1; c < 32; ++c) screen.Put(c - 1, 3, {static_cast<uint8_t>(c), 0x0E});
    screen.Put(0, 4, {0x7F, 0x0A});
    screen.Put(1, 4, {0x82, 0x0A});
    screen.Put(2, 4, {0xE0, 0x0A});
    screen.Put(3, 4, {0xFE, 0x0A});
    PutText(screen, 70, 23, "0123456789", 0x2F);
    screen.Put(79, 24, {'Z', 0x4E});
    screen.SetCursor(5, 10);
    screen.SetCursorVisible(true);
  }
  if (stage >= 2) {
    screen.Put(1, 0, {'u', 0x07});
    PutText(screen, 30, 10, "stage 2", 0x5F);
    screen.SetCursorVisible(false);
    screen.SetCursor(0, 12);
  }
  if (stage >= 3) {
    PutText(screen, 0, 20, std::string("key ") + key, 0x07);
    screen.SetCursor(6, 20);
    screen.SetCursorVisible(true);
  }
}

}  // namespace karn::testing
