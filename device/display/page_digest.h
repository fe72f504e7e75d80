#pragma once
// The digest a recording keeps of a page: SHA-256 of the page as the screen shows it, as a
// binary PPM image ("P6\nWIDTH HEIGHT\n255\n", then red, green and blue of each pixel, row by
// row from the top). A screenshot of the page at its size has the same digest
// (sha256sum shot.ppm).

#include <string>

#include "device/display/display.h"

namespace device {

std::string PageDigest(const PageView& page);

}  // namespace device
