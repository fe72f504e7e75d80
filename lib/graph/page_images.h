#pragma once
// Both pages saved on Alt+Tab and drawn back when the window is restored (page_images.cpp).
// What comes back is what the pages held when the program lost the screen, once: drawing
// after an Alt+Tab that switched nothing is not undone by a later return.

#include <cstdint>

namespace karn {

// ImageBlocks of PageBytes + 4 bytes: [0] the active page, [1] the other one, as the last
// Alt+Tab saved them; null before it and after CloseGraphicsMode.
extern uint8_t* SavedPageImages[2];

// Both pages into SavedPageImages (replacing earlier images).
void SaveBothPages();
// The program loses the screen: images an Alt+Tab saved take the pages as they are now.
void KeepPagesAsLeft();
// Whether images hold the pages as the program left them, to be drawn back.
bool PagesLeftAreKept();
// Draws those images back (copied whatever the write operation, which stays selected) and
// frees them: a later return without an Alt+Tab before it draws nothing.
void RestoreBothPages();
// Frees both images.
void FreeSavedPageImages();

}  // namespace karn
