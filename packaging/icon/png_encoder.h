#pragma once
// A minimal PNG writer: 8-bit RGB, one IDAT chunk compressed with zlib, no filtering.

#include <cstdint>
#include <string>
#include <vector>

#include "packaging/icon/band_icon.h"

namespace karn {

// The PNG file of a `width` × `height` image (rows top first), or an empty string when
// zlib fails.
std::string EncodePng(uint32_t width, uint32_t height, const std::vector<Rgb>& pixels);

}  // namespace karn
