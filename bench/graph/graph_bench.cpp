// Drawing through the pixel routine table against plain code doing the same stores, on a
// 640 x 480 page of one byte per pixel. Each pair runs in the same process; the closing table
// gives each library figure as a multiple of its reference's time (the medians when run with
// --benchmark_repetitions).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "lib/graph/graph_state.h"
#include "lib/graph/lines.h"
#include "lib/graph/pixel_routines.h"
#include "lib/graph/pixel_transfers.h"
#include "lib/graph/seed_fill.h"

namespace {

using namespace karn;

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;
constexpr int32_t kDrawingRows = 459;  // the paint demo's drawing area above its colour band

std::vector<uint8_t>& Pages() {
  static std::vector<uint8_t> pages(2 * kWidth * kHeight);
  return pages;
}

// The state a 640 x 480 x 8 mode set leaves.
void OpenPage() {
  Pitch = kWidth;
  RecordModeFields(kWidth, kHeight, 8);
  FrontPageAddress = Pages().data();
  BackPageAddress = Pages().data() + kWidth * kHeight;
  ActivePageAddress = FrontPageAddress;
  InstallPixelRoutines(1);
  SelectViewport(0, 0, kWidth - 1, kHeight - 1, 0);
  SelectSpanKeying(0, 0);
  SelectLineStyle(0, 0xFFFF, 1);
  SelectDrawColour(15);
}

void BM_PageClear(benchmark::State& state) {
  OpenPage();
  BackgroundColour = 0x37;
  for (auto _ : state) {
    PixelRoutineTable.pageClear();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * PageBytes);
}

void BM_PageClearReference_Memset(benchmark::State& state) {
  OpenPage();
  for (auto _ : state) {
    std::memset(ActivePageAddress, 0x37, PageBytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * PageBytes);
}

struct Segment {
  int32_t x1, y1, x2, y2;
};

const std::vector<Segment>& Segments() {
  static const std::vector<Segment> segments = [] {
    std::mt19937 random(1);
    std::vector<Segment> s;
    for (int i = 0; i < 1024; ++i) {
      s.push_back(Segment{static_cast<int32_t>(random() % kWidth),
                          static_cast<int32_t>(random() % kHeight),
                          static_cast<int32_t>(random() % kWidth),
                          static_cast<int32_t>(random() % kHeight)});
    }
    return s;
  }();
  return segments;
}

int64_t SegmentPixels() {
  int64_t pixels = 0;
  for (const Segment& s : Segments()) pixels += std::max(std::abs(s.x2 - s.x1), std::abs(s.y2 - s.y1)) + 1;
  return pixels;
}

void BM_DrawLine(benchmark::State& state) {
  OpenPage();
  for (auto _ : state) {
    for (const Segment& s : Segments()) DrawLine(s.x1, s.y1, s.x2, s.y2);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * SegmentPixels());
}

// The same trace with the stores written in place: no clipping, no table, no pattern.
void DirectLine(uint8_t* page, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour) {
  if (y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int32_t dx = x2 - x1, dy = y2 - y1;
  const int32_t sx = dx >= 0 ? 1 : -1;
  const int32_t adx = std::abs(dx), ady = dy;
  int32_t x = x1, y = y1, err = 0;
  page[y * kWidth + x] = colour;
  if (ady < adx) {
    for (int32_t n = adx; n > 0; --n) {
      x += sx;
      err += ady;
      if (err >= adx) {
        err -= adx;
        ++y;
      }
      page[y * kWidth + x] = colour;
    }
  } else {
    for (int32_t n = ady; n > 0; --n) {
      ++y;
      err += adx;
      if (err >= ady) {
        err -= ady;
        x += sx;
      }
      page[y * kWidth + x] = colour;
    }
  }
}

void BM_DrawLineReference_DirectStores(benchmark::State& state) {
  OpenPage();
  for (auto _ : state) {
    for (const Segment& s : Segments()) DirectLine(ActivePageAddress, s.x1, s.y1, s.x2, s.y2, 15);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * SegmentPixels());
}

// The drawing area 640 x 459 in one colour above a band of another; each fill turns the whole
// area into the other of two colours.
void PrepareFillArea() {
  OpenPage();
  std::memset(ActivePageAddress, 1, kWidth * kDrawingRows);
  std::memset(ActivePageAddress + kWidth * kDrawingRows, 9, kWidth * (kHeight - kDrawingRows));
}

void BM_FillRegion(benchmark::State& state) {
  PrepareFillArea();
  uint32_t colour = 2;
  for (auto _ : state) {
    SelectFillColour(colour);
    FillRegion(320, 200);
    colour ^= 3;  // 2, 1, 2, ...
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kDrawingRows);
}

void BM_FillRegionReference_SpanFill(benchmark::State& state) {
  PrepareFillArea();
  uint8_t colour = 2;
  for (auto _ : state) {
    for (int32_t y = 0; y < kDrawingRows; ++y) {
      std::memset(ActivePageAddress + y * kWidth, colour, kWidth);
    }
    colour ^= 3;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kDrawingRows);
}

// The paint demo's pointer: a 16 x 16 arrow of bytes 15 and 0.
const uint8_t* Pointer() {
  static uint8_t image[256] = {};
  static const int rows[16][4] = {{0, 12, -1, -1}, {0, 11, -1, -1}, {0, 10, -1, -1},
                                  {0, 9, -1, -1},  {0, 8, -1, -1},  {0, 9, -1, -1},
                                  {0, 10, -1, -1}, {0, 11, -1, -1}, {0, 3, 5, 12},
                                  {0, 2, 6, 13},   {0, 1, 7, 14},   {0, 1, 8, 15},
                                  {0, 0, 9, 15},   {10, 14, -1, -1}, {11, 13, -1, -1},
                                  {12, 12, -1, -1}};
  for (int r = 0; r < 16; ++r) {
    for (int part = 0; part < 4; part += 2) {
      for (int c = rows[r][part]; c >= 0 && c <= rows[r][part + 1]; ++c) image[r * 16 + c] = 15;
    }
  }
  return image;
}

void BM_DrawBlockPointer(benchmark::State& state) {
  OpenPage();
  SelectWriteOp(Xor);
  const uint8_t* pointer = Pointer();
  int32_t x = 0;
  for (auto _ : state) {
    DrawBlock(x, 200, x + 15, 215, pointer);
    x = (x + 7) % 600;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 256);
}

void BM_DrawBlockPointerReference_XorLoop(benchmark::State& state) {
  OpenPage();
  const uint8_t* pointer = Pointer();
  int32_t x = 0;
  for (auto _ : state) {
    uint8_t* page = ActivePageAddress + 200 * kWidth + x;
    for (int r = 0; r < 16; ++r) {
      for (int c = 0; c < 16; ++c) page[r * kWidth + c] ^= pointer[r * 16 + c];
    }
    x = (x + 7) % 600;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 256);
}

BENCHMARK(BM_PageClear);
BENCHMARK(BM_PageClearReference_Memset);
BENCHMARK(BM_DrawLine);
BENCHMARK(BM_DrawLineReference_DirectStores);
BENCHMARK(BM_FillRegion);
BENCHMARK(BM_FillRegionReference_SpanFill);
BENCHMARK(BM_DrawBlockPointer);
BENCHMARK(BM_DrawBlockPointerReference_XorLoop);

// Keeps each run's time per iteration, to set every figure against its reference at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // With repetitions the median stands for the benchmark.
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Iteration && medians_.count(run.run_name.str()) == 0) {
        times_[run.run_name.str()] = run.GetAdjustedRealTime();
      } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        times_[run.run_name.str()] = run.GetAdjustedRealTime();
        medians_.insert(run.run_name.str());
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatios() const {
    const char* pairs[][2] = {
        {"BM_PageClear", "BM_PageClearReference_Memset"},
        {"BM_DrawLine", "BM_DrawLineReference_DirectStores"},
        {"BM_FillRegion", "BM_FillRegionReference_SpanFill"},
        {"BM_DrawBlockPointer", "BM_DrawBlockPointerReference_XorLoop"},
    };
    std::printf("\n%-22s %-40s %s\n", "figure", "reference", "time / reference time");
    for (const auto& pair : pairs) {
      auto figure = times_.find(pair[0]);
      auto reference = times_.find(pair[1]);
      if (figure == times_.end() || reference == times_.end()) continue;
      std::printf("%-22s %-40s %.2f\n", pair[0], pair[1], figure->second / reference->second);
    }
  }

 private:
  std::map<std::string, double> times_;
  std::set<std::string> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
