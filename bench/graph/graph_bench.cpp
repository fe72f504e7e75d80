// Drawing through the pixel routine table on a 640 x 480 page of one byte per pixel, each
// figure measured in paired rounds against references that leave the same pixels: the
// C library for fills and copies, the same algorithms written plainly for lines, fills and
// blocks. Prints one table with the goal checks.
//
//   graph_bench [--rounds N] [--batch-ms M]        run it under taskset: it keeps one core

#include <cstdio>

#include "bench/graph/figures.h"

int main(int argc, char** argv) {
  using namespace bench;
  const int cpu = PinToOneCore();
  const RoundSettings settings = ReadRoundSettings(argc, argv);
  std::vector<Figure> figures;
  for (auto group : {SpanFigures, LineFigures, FillFigures, BlockFigures}) {
    for (Figure& figure : group(settings)) figures.push_back(std::move(figure));
  }
  PrintFigures("Drawing, 640 x 480 x 8", figures, cpu, settings);
  return 0;
}
