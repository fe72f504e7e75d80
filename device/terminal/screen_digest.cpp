#include "device/terminal/screen_digest.h"

#include "device/recording/sha256.h"

namespace device {

std::string ScreenDigest(const CellScreen& screen) {
  Sha256 digest;
  digest.Add("cells " + std::to_string(screen.Columns()) + " " + std::to_string(screen.Rows()) +
             " " + std::to_string(screen.CursorColumn()) + " " +
             std::to_string(screen.CursorRow()) + " " + (screen.CursorVisible() ? "1" : "0") +
             "\n");
  for (const Cell& cell : screen.Cells()) {
    const uint8_t bytes[2] = {cell.character, cell.attribute};
    digest.Add(bytes, sizeof bytes);
  }
  return digest.Hex();
}

}  // namespace device
