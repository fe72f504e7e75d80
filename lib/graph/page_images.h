#pragma once
// Both pages saved on Alt+Tab and drawn back when the window is restored (page_images.cpp).

#include <cstdint>

namespace karn {

// ImageBlocks of PageBytes + 4 bytes: [0] the active page, [1] the other one, as the last
// Alt+Tab saved them; null before it and after CloseGraphicsMode.
extern uint8_t* SavedPageImages[2];

// Both pages into SavedPageImages (replacing earlier images), and back (copied whatever the
// write operation, which stays selected).
void SaveBothPages();
void RestoreBothPages();
// Frees both images.
void FreeSavedPageImages();

}  // namespace karn
