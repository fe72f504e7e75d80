/*
 * Converts the page to 32-bit colours, packs them as three bytes a pixel and hashes them behind a
 * PPM header, so the digest covers the colours shown and not the palette indices.
 */
#include "device/display/page_digest.h"

#include <vector>

#include "device/display/page_conversion.h"
#include "device/recording/sha256.h"

namespace device {

std::string PageDigest(const PageView& page) {
  std::vector<uint32_t> pixels(static_cast<size_t>(page.width) * page.height);
  PageConverter().Convert(page, pixels.data(), static_cast<int32_t>(page.width));
  std::vector<uint8_t> rgb(pixels.size() * 3);
  for (size_t i = 0; i < pixels.size(); ++i) {
    // Red sits in bits 16 to 23: 0x112233 becomes 11 22 33.
    rgb[i * 3] = static_cast<uint8_t>(pixels[i] >> 16);
    rgb[i * 3 + 1] = static_cast<uint8_t>(pixels[i] >> 8);
    rgb[i * 3 + 2] = static_cast<uint8_t>(pixels[i]);
  }
  Sha256 digest;
  digest.Add("P6\n" + std::to_string(page.width) + " " + std::to_string(page.height) + "\n255\n");
  digest.Add(rgb.data(), rgb.size());
  return digest.Hex();
}

}  // namespace device
