// libFuzzer target for the terminal encoders: an image made from the input (its size, scale,
// palette and pixels) is written by each encoder and read back, by the tests' own decoders
// (sixel, kitty graphics, iTerm2) or by a terminal emulator (libvterm, for half blocks and
// cell blocks); what comes back must be the image: exact, or for sixel's whole percents
// within two of each component. A decoder's failure, or any difference, aborts.

#include <gtest/gtest.h>
#include <vterm.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "device/terminal_display/block_encoder.h"
#include "device/terminal_display/iterm_encoder.h"
#include "device/terminal_display/kitty_encoder.h"
#include "device/terminal_display/sixel_encoder.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/terminal_display/image_decoders.h"

namespace karn::testing {
namespace {

using namespace device;

// The decoders report with GoogleTest's assertions: here every failure aborts.
struct AbortOnFailure : ::testing::EmptyTestEventListener {
  void OnTestPartResult(const ::testing::TestPartResult& result) override {
    Check(!result.failed(), result.message());
  }
};

// The input as an image: sizes first, then the palette's seed, then the pixels (repeated).
struct Image {
  uint32_t width = 1;
  uint32_t height = 1;
  uint32_t step = 1;
  uint32_t encoder = 0;
  std::vector<uint8_t> pixels;
  PaletteColour palette[256] = {};

  IndexedImage View() const {
    return IndexedImage{pixels.data(), static_cast<int32_t>(width * step), width, height, step,
                        palette};
  }
  int32_t Rgb(uint32_t x, uint32_t y) const {
    const PaletteColour c = palette[View().At(x, y)];
    return (c.red << 16) | (c.green << 8) | c.blue;
  }
};

Image FromInput(const uint8_t* data, size_t size) {
  Image image;
  image.width = 1 + data[0] % 48;
  image.height = 1 + data[1] % 48;
  image.step = 1 + data[2] % 3;
  image.encoder = data[3] % 5;
  const uint8_t seed = data[4];
  for (int i = 0; i < 256; ++i) {
    image.palette[i] = {static_cast<uint8_t>(i * 37 + seed), static_cast<uint8_t>(i * 101),
                        static_cast<uint8_t>(i * 13 + seed * 3)};
  }
  const size_t count = static_cast<size_t>(image.width * image.step) * image.height * image.step;
  image.pixels.resize(count);
  const size_t given = size - 5;
  for (size_t i = 0; i < count; ++i) image.pixels[i] = given == 0 ? 0 : data[5 + i % given];
  return image;
}

void ExpectSame(const Image& image, const RgbImage& back, int tolerance) {
  Check(back.width == image.width && back.height == image.height, "the size came back wrong");
  for (uint32_t y = 0; y < image.height; ++y) {
    for (uint32_t x = 0; x < image.width; ++x) {
      const int32_t want = image.Rgb(x, y);
      const int32_t got = back.At(x, y);
      Check(got >= 0, "a pixel was not painted");
      for (int shift : {16, 8, 0}) {
        const int difference = ((want >> shift) & 0xff) - ((got >> shift) & 0xff);
        Check(std::abs(difference) <= tolerance, "a pixel came back in another colour");
      }
    }
  }
}

// The cells libvterm shows for text the block encoders wrote at (1, 1).
void ExpectBlocks(const Image& image, const std::string& text, uint32_t pixelsPerCell) {
  const uint32_t rows = (image.height + pixelsPerCell - 1) / pixelsPerCell;
  VTerm* vt = vterm_new(static_cast<int>(rows), static_cast<int>(image.width));
  vterm_set_utf8(vt, 1);
  VTermScreen* screen = vterm_obtain_screen(vt);
  vterm_screen_reset(screen, 1);
  vterm_input_write(vt, text.data(), text.size());
  const auto rgb = [&](VTermColor colour) {
    vterm_screen_convert_color_to_rgb(screen, &colour);
    return (colour.rgb.red << 16) | (colour.rgb.green << 8) | colour.rgb.blue;
  };
  for (uint32_t row = 0; row < rows; ++row) {
    for (uint32_t x = 0; x < image.width; ++x) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(screen, VTermPos{static_cast<int>(row), static_cast<int>(x)}, &cell);
      const uint32_t top = row * pixelsPerCell;
      if (pixelsPerCell == 2) {
        Check(cell.chars[0] == 0x2580, "a cell is no upper half block");
        const uint32_t bottom = top + 1 < image.height ? top + 1 : top;
        Check(rgb(cell.fg) == image.Rgb(x, top), "a top half came back in another colour");
        Check(rgb(cell.bg) == image.Rgb(x, bottom), "a bottom half came back in another colour");
      } else {
        Check(cell.chars[0] == ' ' || cell.chars[0] == 0, "a cell is no blank");
        Check(rgb(cell.bg) == image.Rgb(x, top), "a cell came back in another colour");
      }
    }
  }
  vterm_free(vt);
}

}  // namespace
}  // namespace karn::testing

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace karn::testing;
  static const bool listening = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new AbortOnFailure);
    return true;
  }();
  (void)listening;
  if (size < 5) return 0;
  const Image image = FromInput(data, size);
  std::string out;
  switch (image.encoder) {
    case 0:
      AppendSixel(image.View(), out);
      ExpectSame(image, DecodeSixel(out), 2);
      break;
    case 1: {
      AppendKittyImage(image.View(), 7, out);
      const std::vector<KittyCommand> commands = DecodeKitty(out);
      Check(commands.size() == 1, "not one kitty command");
      ExpectSame(image, commands[0].image, 0);
      break;
    }
    case 2:
      AppendItermImage(image.View(), out);
      ExpectSame(image, DecodeIterm(out).image, 0);
      break;
    case 3:
      AppendHalfBlocks(image.View(), 1, 1, out);
      ExpectBlocks(image, out, 2);
      break;
    case 4:
      AppendCellBlocks(image.View(), 1, 1, out);
      ExpectBlocks(image, out, 1);
      break;
  }
  return 0;
}
