// Drawing through the pixel routine table on a 640 x 480 page of one byte per pixel, each
// figure beside two references run in the same process: the same algorithm written plainly
// here (the same stores, the same indirect call per pixel), and the plain way to the same
// pixels (memset, stores in place). The closing table gives each figure as a multiple of both
// (the medians when run with --benchmark_repetitions).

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
#include "lib/graph/mode_fields.h"
#include "lib/graph/pixel_routines.h"
#include "lib/graph/pixel_transfers.h"
#include "lib/graph/routine_installation.h"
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

// `units` 4-byte copies of `value` from `p` on, as one string store.
void StringStore(uint8_t* p, size_t units, uint32_t value) {
  asm volatile("rep stosl" : "+D"(p), "+c"(units) : "a"(value) : "memory");
}

// Page clear

void BM_PageClear(benchmark::State& state) {
  OpenPage();
  BackgroundColour = 0x37;
  for (auto _ : state) {
    PixelRoutineTable.pageClear();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * PageBytes);
}

void BM_PageClearReference_StringStore(benchmark::State& state) {
  OpenPage();
  for (auto _ : state) {
    StringStore(ActivePageAddress, static_cast<size_t>(PageBytes) / 4, 0x37373737);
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

// Span fill: the drawing area's rows, each spans of state.range(0) pixels side by side.

void BM_SpanFill(benchmark::State& state) {
  OpenPage();
  const int32_t width = static_cast<int32_t>(state.range(0));
  uint32_t colour = 2;
  for (auto _ : state) {
    FillColour = colour;
    for (int32_t y = 0; y < kDrawingRows; ++y) {
      for (int32_t x = 0; x + width <= kWidth; x += width) {
        PixelRoutineTable.spanFill(x, x + width - 1, y);
      }
    }
    colour ^= 3;
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kDrawingRows * (kWidth / width) * width);
}

// The member's algorithm: (n mod 4) single bytes, then one string store of n div 4 units.
void BM_SpanFillReference_StringStore(benchmark::State& state) {
  OpenPage();
  const int32_t width = static_cast<int32_t>(state.range(0));
  uint8_t colour = 2;
  for (auto _ : state) {
    for (int32_t y = 0; y < kDrawingRows; ++y) {
      for (int32_t x = 0; x + width <= kWidth; x += width) {
        uint8_t* p = ActivePageAddress + y * kWidth + x;
        const int32_t singles = width % 4;
        for (int32_t i = 0; i < singles; ++i) p[i] = colour;
        StringStore(p + singles, static_cast<size_t>(width / 4), colour * 0x01010101u);
      }
    }
    colour ^= 3;
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kDrawingRows * (kWidth / width) * width);
}

void BM_SpanFillReference_Memset(benchmark::State& state) {
  OpenPage();
  const int32_t width = static_cast<int32_t>(state.range(0));
  uint8_t colour = 2;
  for (auto _ : state) {
    for (int32_t y = 0; y < kDrawingRows; ++y) {
      for (int32_t x = 0; x + width <= kWidth; x += width) {
        std::memset(ActivePageAddress + y * kWidth + x, colour, width);
      }
    }
    colour ^= 3;
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kDrawingRows * (kWidth / width) * width);
}

// Lines

struct Segment {
  int32_t x1, y1, x2, y2;
};

const std::vector<Segment>& Segments() {
  static const std::vector<Segment> segments = [] {
    std::mt19937 random(1);
    std::vector<Segment> s;
    for (int i = 0; i < 1024; ++i) {
      s.push_back(Segment{
          static_cast<int32_t>(random() % kWidth), static_cast<int32_t>(random() % kHeight),
          static_cast<int32_t>(random() % kWidth), static_cast<int32_t>(random() % kHeight)});
    }
    return s;
  }();
  return segments;
}

int64_t PixelsOf(const std::vector<Segment>& segments) {
  int64_t pixels = 0;
  for (const Segment& s : segments) {
    pixels += std::max(std::abs(s.x2 - s.x1), std::abs(s.y2 - s.y1)) + 1;
  }
  return pixels;
}

void BM_DrawLine(benchmark::State& state) {
  OpenPage();
  for (auto _ : state) {
    for (const Segment& s : Segments()) DrawLine(s.x1, s.y1, s.x2, s.y2);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * PixelsOf(Segments()));
}

// The tracer's steps for a segment inside the page, calling `plot` for every point.
template <typename Plot>
void Trace(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Plot plot) {
  if (y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int32_t dx = x2 - x1, dy = y2 - y1;
  const int32_t sx = dx >= 0 ? 1 : -1;
  const int32_t adx = std::abs(dx), ady = dy;
  int32_t x = x1, y = y1, err = 0;
  plot(x, y);
  if (ady < adx) {
    for (int32_t n = adx; n > 0; --n) {
      x += sx;
      err += ady;
      if (err >= adx) {
        err -= adx;
        ++y;
      }
      plot(x, y);
    }
  } else {
    for (int32_t n = ady; n > 0; --n) {
      ++y;
      err += adx;
      if (err >= ady) {
        err -= ady;
        x += sx;
      }
      plot(x, y);
    }
  }
}

// A pixel member as the table holds one: it finds its row from the mode's globals.
void StorePixel(int32_t x, int32_t y, uint32_t colour) {
  ActivePageAddress[static_cast<intptr_t>(y) * Pitch + x] = static_cast<uint8_t>(colour);
}
uint32_t LoadPixel(int32_t x, int32_t y) {
  return ActivePageAddress[static_cast<intptr_t>(y) * Pitch + x];
}
void (*volatile StorePixelSlot)(int32_t, int32_t, uint32_t) = StorePixel;
uint32_t (*volatile LoadPixelSlot)(int32_t, int32_t) = LoadPixel;

// The tracer as the library's: the line pattern rotated at every point, and an indirect call
// with the colour for every point whose bit is on.
void TraceThroughSlot(const Segment& s) {
  const auto store = StorePixelSlot;
  const uint32_t colour = DrawColour;
  uint32_t pattern = LinePattern;
  Trace(s.x1, s.y1, s.x2, s.y2, [store, colour, &pattern](int32_t x, int32_t y) {
    const bool on = (pattern & 1u) != 0;
    pattern = (pattern >> 1) | (pattern << 31);
    if (on) store(x, y, colour);
  });
}

void BM_DrawLineReference_IndirectCall(benchmark::State& state) {
  OpenPage();
  for (auto _ : state) {
    for (const Segment& s : Segments()) {
      TraceThroughSlot(s);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * PixelsOf(Segments()));
}

void BM_DrawLineReference_DirectStores(benchmark::State& state) {
  OpenPage();
  for (auto _ : state) {
    uint8_t* page = ActivePageAddress;
    for (const Segment& s : Segments()) {
      Trace(s.x1, s.y1, s.x2, s.y2, [page](int32_t x, int32_t y) { page[y * kWidth + x] = 15; });
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * PixelsOf(Segments()));
}

// Short strokes: what a moving pointer draws, segments of at most 8 pixels inside the
// drawing area, against the same tracer behind a plain integer test of the clip window.

const std::vector<Segment>& ShortSegments() {
  static const std::vector<Segment> segments = [] {
    std::mt19937 random(2);
    std::vector<Segment> s;
    for (int i = 0; i < 1024; ++i) {
      const int32_t x = 8 + static_cast<int32_t>(random() % (kWidth - 16));
      const int32_t y = 8 + static_cast<int32_t>(random() % (kDrawingRows - 16));
      s.push_back(Segment{x, y, x + static_cast<int32_t>(random() % 15) - 7,
                          y + static_cast<int32_t>(random() % 15) - 7});
    }
    return s;
  }();
  return segments;
}

void BM_ShortStrokes(benchmark::State& state) {
  OpenPage();
  for (auto _ : state) {
    for (const Segment& s : ShortSegments()) DrawLine(s.x1, s.y1, s.x2, s.y2);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * PixelsOf(ShortSegments()));
}

void BM_ShortStrokesReference_IntegerClip(benchmark::State& state) {
  OpenPage();
  for (auto _ : state) {
    for (const Segment& s : ShortSegments()) {
      auto inside = [](int32_t x, int32_t y) {
        return x >= ClipWindow.left && x <= ClipWindow.right && y >= ClipWindow.top &&
               y <= ClipWindow.bottom;
      };
      if (!inside(s.x1, s.y1) || !inside(s.x2, s.y2)) continue;
      TraceThroughSlot(s);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * PixelsOf(ShortSegments()));
}

// Seed fill: the drawing area 640 x 459 in one colour above a band of another; each fill
// turns the whole area into the other of two colours.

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

// The scan-line fill on an explicit stack, each pixel read through an indirect call: a span
// is extended both ways, filled, then the row below and the row above are searched, each seed
// pixel found entering a new span at once. The part of a row that a span's parent filled is
// not searched again.
struct ReferenceSpan {
  int32_t xl, xr, y;
  int32_t next;       // the next pixel of the row being searched
  bool up;            // searching the row above
  int32_t parentRow;  // the parent span's row, and its pixels there
  int32_t parentL, parentR;
};

void ReferenceFill(int32_t x, int32_t y, uint8_t colour) {
  static std::vector<ReferenceSpan> stack;
  const auto read = LoadPixelSlot;
  const uint32_t seed = read(x, y);
  auto enter = [&](int32_t sx, int32_t sy, int32_t parentRow, int32_t parentL, int32_t parentR) {
    int32_t xl = sx, xr = sx;
    while (xl > 0 && read(xl - 1, sy) == seed) --xl;
    while (xr < kWidth - 1 && read(xr + 1, sy) == seed) ++xr;
    std::memset(ActivePageAddress + sy * kWidth + xl, colour, xr - xl + 1);
    stack.push_back(ReferenceSpan{xl, xr, sy, xl, false, parentRow, parentL, parentR});
  };
  stack.clear();
  enter(x, y, -1, 0, -1);
  while (!stack.empty()) {
    ReferenceSpan& span = stack.back();
    const int32_t row = span.up ? span.y - 1 : span.y + 1;
    bool entered = false;
    if (row >= 0 && row < kHeight) {
      for (int32_t i = span.next; i <= span.xr; ++i) {
        if (row == span.parentRow && i >= span.parentL && i <= span.parentR) {
          i = span.parentR;
          continue;
        }
        if (read(i, row) != seed) continue;
        const int32_t parentRow = span.y, parentL = span.xl, parentR = span.xr;
        const size_t index = stack.size() - 1;
        enter(i, row, parentRow, parentL, parentR);
        stack[index].next = stack.back().xr + 1;
        entered = true;
        break;
      }
    }
    if (entered) continue;
    if (!span.up) {
      span.up = true;
      span.next = span.xl;
    } else {
      stack.pop_back();
    }
  }
}

void BM_FillRegionReference_StackIndirectReads(benchmark::State& state) {
  PrepareFillArea();
  uint8_t colour = 2;
  for (auto _ : state) {
    ReferenceFill(320, 200, colour);
    colour ^= 3;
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

// Blocks: the paint demo's pointer, a 16 x 16 arrow of bytes 15 and 0, drawn with Xor.

const uint8_t* Pointer() {
  static uint8_t image[256] = {};
  static const int rows[16][4] = {
      {0, 12, -1, -1}, {0, 11, -1, -1},  {0, 10, -1, -1},  {0, 9, -1, -1},
      {0, 8, -1, -1},  {0, 9, -1, -1},   {0, 10, -1, -1},  {0, 11, -1, -1},
      {0, 3, 5, 12},   {0, 2, 6, 13},    {0, 1, 7, 14},    {0, 1, 8, 15},
      {0, 0, 9, 15},   {10, 14, -1, -1}, {11, 13, -1, -1}, {12, 12, -1, -1}};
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

// Each row clipped to the window and written by one spanWrite through the table.
void BM_DrawBlockPointerReference_RowClipSpanWrite(benchmark::State& state) {
  OpenPage();
  SelectWriteOp(Xor);
  const uint8_t* pointer = Pointer();
  int32_t x = 0;
  for (auto _ : state) {
    for (int32_t y = 200; y <= 215; ++y) {
      int32_t x1 = x, x2 = x + 15;
      const uint8_t* source = pointer + (y - 200) * 16;
      if (y < ClipWindow.top || y > ClipWindow.bottom || x2 < ClipWindow.left ||
          x1 > ClipWindow.right) {
        continue;
      }
      if (x1 < ClipWindow.left) {
        source += ClipWindow.left - x1;
        x1 = ClipWindow.left;
      }
      if (x2 > ClipWindow.right) x2 = ClipWindow.right;
      PixelRoutineTable.spanWrite(x1, y, x2 - x1 + 1, source);
    }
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

// Blocks: a whole page written with Copy from an image in memory, as a page is restored.

std::vector<uint8_t>& PageImage() {
  static std::vector<uint8_t> image = [] {
    std::vector<uint8_t> bytes(kWidth * kHeight);
    std::mt19937 random(3);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    return bytes;
  }();
  return image;
}

void BM_DrawBlockCopy(benchmark::State& state) {
  OpenPage();
  const uint8_t* image = PageImage().data();
  for (auto _ : state) {
    DrawBlock(0, 0, kWidth - 1, kHeight - 1, image);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight);
}

void BM_DrawBlockCopyReference_MemcpyRows(benchmark::State& state) {
  OpenPage();
  const uint8_t* image = PageImage().data();
  for (auto _ : state) {
    for (int32_t y = 0; y < kHeight; ++y) {
      std::memcpy(ActivePageAddress + y * Pitch, image + y * kWidth, kWidth);
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kWidth * kHeight);
}

BENCHMARK(BM_PageClear);
BENCHMARK(BM_PageClearReference_StringStore);
BENCHMARK(BM_PageClearReference_Memset);
BENCHMARK(BM_SpanFill)->Arg(640)->Arg(16)->Arg(7);
BENCHMARK(BM_SpanFillReference_StringStore)->Arg(640)->Arg(16)->Arg(7);
BENCHMARK(BM_SpanFillReference_Memset)->Arg(640)->Arg(16)->Arg(7);
BENCHMARK(BM_DrawLine);
BENCHMARK(BM_DrawLineReference_IndirectCall);
BENCHMARK(BM_DrawLineReference_DirectStores);
BENCHMARK(BM_ShortStrokes);
BENCHMARK(BM_ShortStrokesReference_IntegerClip);
BENCHMARK(BM_FillRegion);
BENCHMARK(BM_FillRegionReference_StackIndirectReads);
BENCHMARK(BM_FillRegionReference_SpanFill);
BENCHMARK(BM_DrawBlockPointer);
BENCHMARK(BM_DrawBlockPointerReference_RowClipSpanWrite);
BENCHMARK(BM_DrawBlockPointerReference_XorLoop);
BENCHMARK(BM_DrawBlockCopy);
BENCHMARK(BM_DrawBlockCopyReference_MemcpyRows);

// Each figure, its same-algorithm reference and its plain reference.
struct Figure {
  const char* name;
  const char* sameAlgorithm;
  const char* plain;
};

const Figure kFigures[] = {
    {"BM_PageClear", "BM_PageClearReference_StringStore", "BM_PageClearReference_Memset"},
    {"BM_SpanFill/640", "BM_SpanFillReference_StringStore/640", "BM_SpanFillReference_Memset/640"},
    {"BM_SpanFill/16", "BM_SpanFillReference_StringStore/16", "BM_SpanFillReference_Memset/16"},
    {"BM_SpanFill/7", "BM_SpanFillReference_StringStore/7", "BM_SpanFillReference_Memset/7"},
    {"BM_DrawLine", "BM_DrawLineReference_IndirectCall", "BM_DrawLineReference_DirectStores"},
    {"BM_ShortStrokes", "BM_ShortStrokesReference_IntegerClip", nullptr},
    {"BM_FillRegion", "BM_FillRegionReference_StackIndirectReads",
     "BM_FillRegionReference_SpanFill"},
    {"BM_DrawBlockPointer", "BM_DrawBlockPointerReference_RowClipSpanWrite",
     "BM_DrawBlockPointerReference_XorLoop"},
    {"BM_DrawBlockCopy", nullptr, "BM_DrawBlockCopyReference_MemcpyRows"},
};

// Keeps each run's time per iteration, to set every figure against its references at the end.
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
    std::printf("\n%-20s %12s | %-46s %7s | %-36s %7s\n", "figure", "Karn", "same algorithm",
                "ratio", "plain", "ratio");
    for (const Figure& figure : kFigures) {
      auto karn = times_.find(figure.name);
      if (karn == times_.end()) continue;
      std::printf("%-20s %12.1f |", figure.name, karn->second);
      for (const char* reference : {figure.sameAlgorithm, figure.plain}) {
        const int width = reference == figure.plain ? 36 : 46;
        auto it = reference != nullptr ? times_.find(reference) : times_.end();
        if (reference == nullptr) {
          std::printf(" %-*s %7s |", width, "", "");
        } else if (it == times_.end()) {
          std::printf(" %-*s %7s |", width, reference, "-");
        } else {
          std::printf(" %-*s %7.2f |", width, reference, karn->second / it->second);
        }
      }
      std::printf("\n");
    }
    std::printf("(times in the benchmarks' own units; ratio = Karn time / reference time)\n");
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
