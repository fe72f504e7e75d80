// Coding scribble's page for the browser: the whole page as a new viewer gets it (the colour
// band under black, the palette with it) and a stroke frame (a short segment and the
// pointer drawn and erased: the 24 x 24 rectangle around them), each reporting the bytes of
// its record. The reference in the same run is the rectangle's raw indices copied out.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "device/browser_display/frame_encoding.h"

namespace {

using namespace device;

constexpr uint32_t kWidth = 640;
constexpr uint32_t kHeight = 480;

struct Page {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(kWidth * kHeight, 0);
  PaletteColour palette[256];

  Page() {
    for (int i = 0; i < 256; ++i) {
      palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                    static_cast<uint8_t>(i / 2)};
    }
    // The band as scribble draws it: column x in colour x * 255 / 639, rows 459 to 479.
    for (uint32_t y = kHeight - 21; y < kHeight; ++y) {
      for (uint32_t x = 0; x < kWidth; ++x)
        pixels[y * kWidth + x] = static_cast<uint8_t>(x * 255 / 639);
    }
    // A white segment and the pointer's arrow (15 over black) beside it.
    for (uint32_t i = 0; i < 8; ++i) pixels[(200 + i) * kWidth + 300 + i] = 15;
    for (uint32_t row = 0; row < 16; ++row) {
      for (uint32_t column = 0; column <= (row < 8 ? 12 - row : row); ++column) {
        pixels[(208 + row) * kWidth + 308 + column] ^= 15;
      }
    }
  }
};

const Page& ThePage() {
  static const Page page;
  return page;
}

void Code(benchmark::State& state, const PageRect& rect, bool palette) {
  const Page& page = ThePage();
  std::vector<uint8_t> message;
  for (auto _ : state) {
    message.clear();
    AppendFrameRecord(page.pixels.data(), kWidth, rect, palette ? page.palette : nullptr, message);
    benchmark::DoNotOptimize(message.data());
  }
  state.counters["bytes"] = static_cast<double>(message.size());
  state.counters["raw_bytes"] = static_cast<double>(rect.width * rect.height);
}

void Copy(benchmark::State& state, const PageRect& rect) {
  const Page& page = ThePage();
  std::vector<uint8_t> copy(size_t{rect.width} * rect.height);
  for (auto _ : state) {
    for (uint32_t y = 0; y < rect.height; ++y) {
      std::memcpy(copy.data() + y * rect.width, page.pixels.data() + (rect.y + y) * kWidth + rect.x,
                  rect.width);
    }
    benchmark::DoNotOptimize(copy.data());
  }
  state.counters["bytes"] = static_cast<double>(copy.size());
}

constexpr PageRect kWhole{0, 0, kWidth, kHeight};
constexpr PageRect kStroke{298, 198, 24, 24};

BENCHMARK_CAPTURE(Code, full_frame_with_palette, kWhole, true);
BENCHMARK_CAPTURE(Copy, full_frame_raw_reference, kWhole);
BENCHMARK_CAPTURE(Code, stroke_frame, kStroke, false);
BENCHMARK_CAPTURE(Copy, stroke_frame_raw_reference, kStroke);

}  // namespace

BENCHMARK_MAIN();
