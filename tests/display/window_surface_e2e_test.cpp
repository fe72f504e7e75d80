// The host display presenting through the window surface on Xvfb (no graphics processor):
// the mode centred at a whole scale between black bars, and the bars black again when a mode
// that covered them gives way to a smaller one.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "device/sdl_display/sdl_display.h"
#include "tests/support/processes.h"
#include "tests/support/x_server.h"

namespace karn::testing {
namespace {

constexpr double kLongWait = 20;
constexpr const char* kBlack = "srgb(0,0,0)";
constexpr const char* kWhite = "srgb(255,255,255)";

// A page of one colour, palette index 1, which is white.
struct WhitePage {
  WhitePage(uint32_t width, uint32_t height) : pixels(size_t{width} * height, 1) {
    palette[1] = {255, 255, 255};
    view.memory = pixels.data();
    view.pitch = static_cast<int32_t>(width);
    view.width = width;
    view.height = height;
    view.bitsPerPixel = 8;
    view.palette = palette;
  }
  std::vector<uint8_t> pixels;
  device::PaletteColour palette[256] = {};
  device::PageView view;
};

// The host display, given back while the X server still runs (the host device outlives
// the test; its way out would find the server gone).
struct SdlDisplayInUse {
  SdlDisplayInUse() : display(static_cast<device::SdlDisplay&>(device::CurrentDisplay())) {}
  ~SdlDisplayInUse() { display.Shutdown(); }
  device::SdlDisplay& display;
};

void ShowMode(device::SdlDisplay& display, uint32_t width, uint32_t height) {
  display.SetMode(width, height);
  const WhitePage page(width, height);
  display.Present(page.view, device::PageRect{0, 0, width, height});
}

TEST(WindowSurfaceOnX11, TheBarsAroundASmallerModeAreBlackWhereTheLargerOneWas) {
  XServer server(800, 600, false);
  ASSERT_TRUE(server.Ready());
  ::setenv("DISPLAY", server.Display().c_str(), 1);
  ::unsetenv("SDL_RENDER_DRIVER");
  SdlDisplayInUse host;
  device::SdlDisplay& display = host.display;
  ASSERT_TRUE(display.Open());
  display.Show(true);

  // 400 x 300 twice as large covers the whole screen.
  ShowMode(display, 400, 300);
  EXPECT_TRUE(WaitUntil([&] { return server.PixelColour(40, 300) == kWhite; }, kLongWait))
      << server.PixelColour(40, 300);
  EXPECT_EQ(server.PixelColour(400, 30), kWhite);

  // 640 x 480 at its own size, 80 columns and 60 rows of black on each side.
  ShowMode(display, 640, 480);
  EXPECT_TRUE(WaitUntil([&] { return server.PixelColour(40, 300) == kBlack; }, kLongWait))
      << server.PixelColour(40, 300);
  const std::vector<std::vector<int>> bars = {{400, 30}, {760, 300}, {400, 570}, {79, 59}};
  for (const auto& at : bars) {
    EXPECT_EQ(server.PixelColour(at[0], at[1]), kBlack) << at[0] << ", " << at[1];
  }
  const std::vector<std::vector<int>> mode = {{80, 60}, {719, 539}, {400, 300}};
  for (const auto& at : mode) {
    EXPECT_EQ(server.PixelColour(at[0], at[1]), kWhite) << at[0] << ", " << at[1];
  }
}

}  // namespace
}  // namespace karn::testing
