// Presenting a 640 x 480 page: the conversion into the screen's 32-bit pixels for each depth,
// the check that finds a page unchanged, and the whole present on the SDL host when a screen
// is there (DISPLAY set; under Xvfb it includes the copy to the X server). The reference in
// the same run is a plain copy of the 32-bit frame (1.2 MB), the least a present can do.

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "device/display/frame_presenter.h"
#include "device/display/page_conversion.h"
#include "device/sdl_display/sdl_display.h"

namespace {

constexpr uint32_t kWidth = 640;
constexpr uint32_t kHeight = 480;

struct Page {
  explicit Page(uint32_t bits) : bytes(kWidth * kHeight * ((bits + 1) / 8)) {
    std::mt19937 random(bits);
    for (auto& byte : bytes) byte = static_cast<uint8_t>(random());
    for (int i = 0; i < 256; ++i) {
      palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                    static_cast<uint8_t>(i * 7)};
    }
    view.memory = bytes.data();
    view.pitch = static_cast<int32_t>(kWidth * ((bits + 1) / 8));
    view.width = kWidth;
    view.height = kHeight;
    view.bitsPerPixel = bits;
    if (bits == 8) view.palette = palette;
    if (bits == 15) view.redMask = 0x7C00, view.greenMask = 0x03E0, view.blueMask = 0x001F;
    if (bits == 16) view.redMask = 0xF800, view.greenMask = 0x07E0, view.blueMask = 0x001F;
    if (bits >= 24) view.redMask = 0xFF0000, view.greenMask = 0xFF00, view.blueMask = 0xFF;
  }
  std::vector<uint8_t> bytes;
  device::PaletteColour palette[256];
  device::PageView view;
};

void BM_ReferenceFrameCopy(benchmark::State& state) {
  std::vector<uint32_t> from(kWidth * kHeight, 0x12345678);
  std::vector<uint32_t> to(kWidth * kHeight);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), to.size() * 4);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ReferenceFrameCopy);

void BM_ConvertPage(benchmark::State& state) {
  Page page(static_cast<uint32_t>(state.range(0)));
  std::vector<uint32_t> pixels(kWidth * kHeight);
  device::PageConverter converter;
  for (auto _ : state) {
    converter.Convert(page.view, pixels.data(), kWidth);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ConvertPage)->Arg(8)->Arg(16)->Arg(32);

// A display that only counts: what the presenter itself costs.
class CountingDisplay final : public device::Display {
 public:
  device::ScreenSize DesktopSize() override { return {kWidth, kHeight}; }
  bool Open() override { return true; }
  bool IsOpen() override { return true; }
  void Show(bool) override {}
  void SetTitle(const char*) override {}
  void Close() override {}
  void SetMode(uint32_t, uint32_t) override {}
  void Present(const device::PageView&, const device::PageRect&) override { ++presents; }
  bool PollEvent(device::DisplayEvent&) override { return false; }
  bool WaitEvent(device::DisplayEvent&, uint32_t) override { return false; }
  void ShowPointer(bool) override {}
  bool WarpPointer(int32_t, int32_t) override { return true; }
  bool ShowMessageBox(const char*, const char*) override { return false; }
  int presents = 0;
};

void BM_TickOnAnUnchangedPage(benchmark::State& state) {
  Page page(8);
  CountingDisplay display;
  device::FramePresenter presenter;
  uint64_t now = 0;
  presenter.Tick(display, page.view, now);
  for (auto _ : state) {
    now += device::kFrameIntervalNanoseconds;
    benchmark::DoNotOptimize(presenter.Tick(display, page.view, now));
  }
  if (display.presents != 1) state.SkipWithError("an unchanged page was presented");
}
BENCHMARK(BM_TickOnAnUnchangedPage);

void BM_HostPresent(benchmark::State& state) {
  static device::SdlDisplay host;
  if (!host.Open()) {
    state.SkipWithError("no screen");
    return;
  }
  host.Show(true);
  host.SetMode(kWidth, kHeight);
  Page page(static_cast<uint32_t>(state.range(0)));
  for (auto _ : state) {
    page.bytes[0]++;
    host.Present(page.view, device::PageRect{0, 0, kWidth, kHeight});
  }
}
BENCHMARK(BM_HostPresent)->Arg(8)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
