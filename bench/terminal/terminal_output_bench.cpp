// Terminal output volume: the bytes a frame of tickview's running screen (80 x 25, two timer
// lines moving on by 1/60 s a frame) costs through the presenter's diff, against a full
// repaint of the same screen every frame in the same run. The closing table gives the bytes
// and the time of a frame as multiples of the reference's.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "device/terminal/cell_screen.h"
#include "device/terminal/presenter.h"

namespace {

using device::Cell;
using device::CellScreen;
using device::Presenter;

void WriteText(CellScreen& screen, int row, const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    screen.Put(static_cast<int>(i), row, Cell{static_cast<uint8_t>(text[i]), 0x07});
  }
}

// The timer value as tickview shows it: ten characters, blanks turned into zeros.
std::string TimerText(uint64_t hundredths) {
  char text[48];
  std::snprintf(text, sizeof text, "%07llu.%02llu",
                static_cast<unsigned long long>(hundredths / 100),
                static_cast<unsigned long long>(hundredths % 100));
  return text;
}

void ShowInformation(CellScreen& screen) {
  WriteText(screen, 0, "Kel Timer Demo");
  WriteText(screen, 1, "Karn library demonstration program");
  WriteText(screen, 3, "CPU type          : Unknown Pentium");
  WriteText(screen, 4, "CPU speed         : 2596 Mhz");
  WriteText(screen, 5, "RDTSC instruction : Supported");
  WriteText(screen, 6, "MMX technology    : Supported");
  WriteText(screen, 7, "3DNow! technology : Not supported");
  WriteText(screen, 12, "Press \"Esc\" to quit this test");
}

// One frame: both timer lines 1/60 s on (the timers a few seconds apart), then what the
// terminal is sent.
void DrawFrame(CellScreen& screen, uint64_t frame) {
  uint64_t hundredths = frame * 100 / 60;
  WriteText(
      screen, 9,
      "QRX Timer #1      : " + TimerText(hundredths) + "   - press `1` to restart this timer");
  WriteText(screen, 10,
            "QRX Timer #2      : " + TimerText(hundredths + 345) +
                "   - press `2` to restart this timer");
}

void RunFrames(benchmark::State& state, bool repaintEveryFrame) {
  CellScreen screen(80, 25);
  screen.SetCursorVisible(false);
  ShowInformation(screen);
  Presenter presenter;
  std::string out;
  out.reserve(80 * 25 * 24);
  presenter.AppendFrame(screen, out);
  uint64_t frame = 0;
  uint64_t bytes = 0;
  for (auto _ : state) {
    DrawFrame(screen, ++frame);
    out.clear();
    if (repaintEveryFrame) presenter.Invalidate();
    presenter.AppendFrame(screen, out);
    bytes += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes_per_frame"] =
      benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(state.iterations()));
  state.counters["bytes_per_second_at_60"] = benchmark::Counter(
      60.0 * static_cast<double>(bytes) / static_cast<double>(state.iterations()));
}

void BM_TickviewFrame(benchmark::State& state) {
  RunFrames(state, false);
}

void BM_TickviewFrameReference_FullRepaint(benchmark::State& state) {
  RunFrames(state, true);
}

BENCHMARK(BM_TickviewFrame);
BENCHMARK(BM_TickviewFrameReference_FullRepaint);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      times_[run.run_name.str()] = run.GetAdjustedRealTime();
      auto counter = run.counters.find("bytes_per_frame");
      if (counter != run.counters.end()) bytes_[run.run_name.str()] = counter->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatios() const {
    const std::string figure = "BM_TickviewFrame";
    const std::string reference = "BM_TickviewFrameReference_FullRepaint";
    if (times_.count(figure) == 0 || times_.count(reference) == 0) return;
    std::printf("\n%-18s %-40s %s\n", "figure", "reference", "bytes / reference, time / reference");
    std::printf("%-18s %-40s %.4f, %.3f\n", figure.c_str(), reference.c_str(),
                bytes_.at(figure) / bytes_.at(reference), times_.at(figure) / times_.at(reference));
  }

 private:
  std::map<std::string, double> times_;
  std::map<std::string, double> bytes_;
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
