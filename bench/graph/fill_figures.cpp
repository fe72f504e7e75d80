// The seed fill on three areas of the drawing area above a band of another colour, each fill
// turning the area into the other of two colours: open (one rectangle), serpentine (a
// corridor 7 pixels wide winding through walls) and random (pixels of the area's colour
// scattered at 65 %, one cluster filled). Set against the same algorithm with plain reads
// (bounded by the memory system and the algorithm alone), and for comparison through an
// indirect read per pixel, as the pixel routine table reads.

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/graph/bench_page.h"
#include "bench/graph/figures.h"
#include "bench/graph/reference_fill.h"
#include "lib/graph/graph_state.h"
#include "lib/graph/pixel_routines.h"
#include "lib/graph/seed_fill.h"

namespace bench {
namespace {

using namespace karn;

constexpr uint8_t kArea = 1;
constexpr uint8_t kOther = 2;
constexpr uint8_t kWall = 9;

struct FillArea {
  const char* name;
  std::vector<uint8_t> pixels;  // kWidth x kHeight
  int32_t startX, startY;
};

std::vector<uint8_t> EmptyArea() {
  std::vector<uint8_t> pixels(kWidth * kHeight, kArea);
  std::memset(pixels.data() + kWidth * kDrawingRows, kWall, kWidth * (kHeight - kDrawingRows));
  return pixels;
}

FillArea Open() {
  return FillArea{"open", EmptyArea(), 320, 200};
}

// Walls every 8 columns, open alternately at the bottom and the top.
FillArea Serpentine() {
  std::vector<uint8_t> pixels = EmptyArea();
  for (int32_t wall = 0; wall * 8 + 7 < kWidth; ++wall) {
    const int32_t x = wall * 8 + 7;
    const int32_t gapRow = wall % 2 == 0 ? kDrawingRows - 1 : 0;
    for (int32_t y = 0; y < kDrawingRows; ++y) {
      if (y != gapRow) pixels[y * kWidth + x] = kWall;
    }
  }
  return FillArea{"serpentine", std::move(pixels), 3, 200};
}

FillArea Random() {
  std::vector<uint8_t> pixels = EmptyArea();
  std::mt19937 random(4);
  for (int32_t i = 0; i < kWidth * kDrawingRows; ++i) {
    if (random() % 100 >= 65) pixels[i] = kWall;
  }
  pixels[200 * kWidth + 320] = kArea;
  return FillArea{"random", std::move(pixels), 320, 200};
}

uint32_t LoadPixel(int32_t x, int32_t y) {
  return ActivePageAddress[static_cast<intptr_t>(y) * Pitch + x];
}
uint32_t (*volatile LoadPixelSlot)(int32_t, int32_t) = LoadPixel;

std::vector<Figure> Fills(const FillArea& area, const RoundSettings& settings) {
  // Each run fills with the colour the area does not hold, so every run does the same work.
  uint8_t colour = kOther;
  auto prepare = [&area, &colour] {
    OpenPage();
    std::memcpy(ActivePageAddress, area.pixels.data(), area.pixels.size());
    colour = kOther;
  };
  auto program = [&area, &colour] {
    SelectFillColour(colour);
    FillRegion(area.startX, area.startY);
    colour ^= kArea ^ kOther;
  };
  auto spanStores = [](uint8_t c) {
    return [c](int32_t xl, int32_t xr, int32_t y) {
      std::memset(ActivePageAddress + y * kWidth + xl, c, static_cast<size_t>(xr - xl + 1));
    };
  };
  auto directReads = [&area, &colour, &spanStores] {
    const uint8_t* page = ActivePageAddress;
    ReferenceFill(
        area.startX, area.startY,
        [page](int32_t x, int32_t y) -> uint32_t { return page[y * kWidth + x]; },
        spanStores(colour));
    colour ^= kArea ^ kOther;
  };
  auto indirectReads = [&area, &colour, &spanStores] {
    const auto read = LoadPixelSlot;
    ReferenceFill(area.startX, area.startY, read, spanStores(colour));
    colour ^= kArea ^ kOther;
  };
  const std::string name = std::string("seed fill, ") + area.name;
  SameWork(name.c_str(), prepare, program, directReads);
  SameWork(name.c_str(), prepare, program, indirectReads);
  prepare();
  std::vector<Figure> figures;
  figures.push_back(Figure{name, "same algorithm, plain reads",
                           ComparePaired(program, directReads, settings), 1.1});
  figures.push_back(Figure{name, "same algorithm, a call per read",
                           ComparePaired(program, indirectReads, settings), 0});
  return figures;
}

}  // namespace

std::vector<Figure> FillFigures(const RoundSettings& settings) {
  std::vector<Figure> figures;
  for (const FillArea& area : {Open(), Serpentine(), Random()}) {
    for (Figure& figure : Fills(area, settings)) figures.push_back(std::move(figure));
  }
  return figures;
}

}  // namespace bench
