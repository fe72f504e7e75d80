// The library's pointer arrow and its drawing.

#include "lib/graph/graph_state.h"
#include "lib/graph/mouse.h"
#include "lib/graph/pixel_transfers.h"

namespace karn {
namespace {

// '#' is a pixel of the arrow (15), '.' lies outside it (0).
constexpr char kArrowRows[16][17] = {
    "#############...",  //
    "############....",  //
    "###########.....",  //
    "##########......",  //
    "#########.......",  //
    "##########......",  //
    "###########.....",  //
    "############....",  //
    "####.########...",  //
    "###...########..",  //
    "##.....########.",  //
    "##......########",  //
    "#........#######",  //
    "..........#####.",  //
    "...........###..",  //
    "............#...",  //
};

constexpr std::array<uint8_t, 256> MakeArrow() {
  std::array<uint8_t, 256> image{};
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) image[y * 16 + x] = kArrowRows[y][x] == '#' ? 15 : 0;
  }
  return image;
}

}  // namespace

const std::array<uint8_t, 256> PointerImage = MakeArrow();

void DrawPointer(uint16_t x, uint16_t y) {
  // The arrow's pixels are one byte each: a deeper mode has no arrow.
  if (BytesPerPixel > 1) return;
  DrawBlock(x, y, x + 15, y + 15, PointerImage.data());
}

}  // namespace karn
