// Terminal output volume: the bytes a frame of tickview's running screen (80 x 25, two timer
// lines moving on by 1/60 s a frame) costs through the presenter's diff, against a full
// repaint of the same screen every frame, in paired rounds on one pinned core
// (bench/support/paired_rounds); then the bytes of a frame of each.
//
//   terminal_output_bench [--rounds N] [--batch-ms M]       run it under taskset

#include <cstdio>
#include <string>

#include "bench/support/paired_rounds.h"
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

// tickview's running screen, a frame at a time, through a presenter of its own.
class Frames {
 public:
  explicit Frames(bool repaintEveryFrame) : repaint_(repaintEveryFrame), screen_(80, 25) {
    screen_.SetCursorVisible(false);
    ShowInformation(screen_);
    out_.reserve(80 * 25 * 24);
    presenter_.AppendFrame(screen_, out_);
  }
  void operator()() {
    DrawFrame(screen_, ++frame_);
    out_.clear();
    if (repaint_) presenter_.Invalidate();
    presenter_.AppendFrame(screen_, out_);
    bytes_ += out_.size();
  }
  double BytesPerFrame() const { return static_cast<double>(bytes_) / static_cast<double>(frame_); }

 private:
  bool repaint_;
  CellScreen screen_;
  Presenter presenter_;
  std::string out_;
  uint64_t frame_ = 0;
  uint64_t bytes_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const int cpu = bench::PinToOneCore();
  const bench::RoundSettings settings = bench::ReadRoundSettings(argc, argv);
  Frames diffed(false);
  Frames repainted(true);
  const bench::PairedResult time =
      bench::ComparePaired([&diffed] { diffed(); }, [&repainted] { repainted(); }, settings);
  bench::PrintFigures("tickview's running screen, 80 x 25, a frame",
                      {bench::Figure{"a frame through the presenter's diff",
                                     "the whole screen repainted every frame", time, 0}},
                      cpu, settings);
  std::printf(
      "bytes a frame: %.1f through the diff, %.1f repainted (%.4f); at 60 frames a "
      "second %.0f bytes a second\n",
      diffed.BytesPerFrame(), repainted.BytesPerFrame(),
      diffed.BytesPerFrame() / repainted.BytesPerFrame(), 60 * diffed.BytesPerFrame());
  return 0;
}
