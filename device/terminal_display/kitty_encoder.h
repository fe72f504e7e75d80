#pragma once
// An indexed image in kitty's graphics protocol: 24-bit RGB, zlib-compressed, Base64 in
// chunks of 4096 bytes, answers asked for errors only (q=2).
//
// A multi-chunk edit repeats its control keys in every chunk: kitty acknowledges an edit
// whose later chunks carry `m` alone, but does not show it.

#include <cstdint>
#include <string>

#include "device/terminal_display/indexed_image.h"

namespace device {

constexpr size_t kKittyChunkBytes = 4096;

// Transmits the image as image `id` and places it at the cursor, leaving the cursor there.
void AppendKittyImage(const IndexedImage& image, uint32_t id, std::string& out);
// Replaces the rectangle at (x, y) of image `id` (its root frame) with the image.
void AppendKittyEdit(const IndexedImage& image, uint32_t id, uint32_t x, uint32_t y,
                     std::string& out);
// Deletes image `id` and its placements.
void AppendKittyDelete(uint32_t id, std::string& out);

}  // namespace device
