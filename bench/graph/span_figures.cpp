// Page clear and spans side by side across the drawing area, against the C library's memset
// called as a program calls it (this file is built with -mstringop-strategy=libcall, so that
// no memset of a known size is inlined as a string store).

#include <cstring>
#include <string>

#include "bench/graph/bench_page.h"
#include "bench/graph/figures.h"
#include "lib/graph/graph_state.h"
#include "lib/graph/pixel_routines.h"

namespace bench {
namespace {

using namespace karn;

void ClearArea() {
  OpenPage();
}

Figure PageClear(const RoundSettings& settings) {
  OpenPage();
  BackgroundColour = 0x37;
  auto program = [] { PixelRoutineTable.pageClear(); };
  auto reference = [] { std::memset(ActivePageAddress, 0x37, PageBytes); };
  SameWork("page clear", ClearArea, program, reference);
  return Figure{"page clear, 640 x 480", "C memset of the page",
                ComparePaired(program, reference, settings), 0};
}

Figure Spans(int32_t width, const RoundSettings& settings) {
  OpenPage();
  FillColour = 2;
  auto program = [width] {
    for (int32_t y = 0; y < kDrawingRows; ++y) {
      for (int32_t x = 0; x + width <= kWidth; x += width) {
        PixelRoutineTable.spanFill(x, x + width - 1, y);
      }
    }
  };
  auto reference = [width] {
    for (int32_t y = 0; y < kDrawingRows; ++y) {
      for (int32_t x = 0; x + width <= kWidth; x += width) {
        std::memset(ActivePageAddress + y * kWidth + x, 2, static_cast<size_t>(width));
      }
    }
  };
  const std::string name = "spans of " + std::to_string(width) + " pixels over the area";
  SameWork(name.c_str(), ClearArea, program, reference);
  return Figure{name, "C memset per span", ComparePaired(program, reference, settings), 1.05};
}

}  // namespace

std::vector<Figure> SpanFigures(const RoundSettings& settings) {
  return {PageClear(settings), Spans(7, settings), Spans(16, settings), Spans(640, settings)};
}

}  // namespace bench
