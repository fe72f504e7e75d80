#pragma once
// An indexed image as an iTerm2 inline image at the cursor: OSC 1337 File= with a PNG of
// palette colour (the image's own indices and the palette entries up to the highest one
// it uses), its size in pixels, the aspect not kept.

#include <string>
#include <vector>

#include "device/terminal_display/indexed_image.h"

namespace device {

void AppendItermImage(const IndexedImage& image, std::string& out);

// The PNG the OSC carries (8-bit palette colour, no filter, no interlace).
void EncodeIndexedPng(const IndexedImage& image, std::vector<uint8_t>& png);

}  // namespace device
