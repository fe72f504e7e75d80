// Encoding scribble's 640 x 480 page for a terminal: a typical full frame (the colour band
// and a page of strokes on black), a stroke frame (a 64 x 64 square around the pointer),
// and a noisy page, the worst case for every encoder; half blocks of the same whole page, a
// cell for every two pixels, as a terminal of 640 x 240 cells would show it. Each encoder in
// paired rounds on one pinned core (bench/support/paired_rounds) against a reference doing
// the same work: sixel against the bench's own plain sixel encoder (reference_sixel.h; both
// decode to the same picture), the others against the SDL host's conversion of the same
// pixels to 32-bit colour. Then the bytes each writes to the terminal (kitty through shared
// memory: the command, not the object), sixel's against the reference's.
//
//   terminal_display_bench [--rounds N] [--batch-ms M]     run it under taskset
#include <sys/mman.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/support/paired_rounds.h"
#include "bench/terminal_display/reference_sixel.h"

#include "device/display/page_conversion.h"
#include "device/terminal_display/block_encoder.h"
#include "device/terminal_display/iterm_encoder.h"
#include "device/terminal_display/kitty_encoder.h"
#include "device/terminal_display/sixel_encoder.h"

namespace {

using namespace device;

constexpr uint32_t kWidth = 640;
constexpr uint32_t kHeight = 480;
constexpr uint32_t kBandTop = kHeight - 21;

struct Page {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(kWidth * kHeight, 0);
  PaletteColour palette[256];

  Page() {
    for (int i = 0; i < 256; ++i) {
      palette[i] = {static_cast<uint8_t>(i * 37), static_cast<uint8_t>(255 - i),
                    static_cast<uint8_t>(i * 7)};
    }
  }
  void Set(int x, int y, uint8_t colour) {
    if (x >= 0 && y >= 0 && x < static_cast<int>(kWidth) && y < static_cast<int>(kBandTop)) {
      pixels[static_cast<size_t>(y) * kWidth + x] = colour;
    }
  }
  IndexedImage Image(const PageRect& rect = {0, 0, kWidth, kHeight}) const {
    return SubImage(IndexedImage{pixels.data(), kWidth, kWidth, kHeight, 1, palette}, rect);
  }
};

// The band of every colour under a page of freehand strokes: loops of a few colours.
const Page& StrokePage() {
  static Page page = [] {
    Page p;
    for (uint32_t y = kBandTop + 1; y < kHeight; ++y) {
      for (uint32_t x = 0; x < kWidth; ++x)
        p.pixels[y * kWidth + x] = static_cast<uint8_t>(x * 255 / 639);
    }
    for (int stroke = 0; stroke < 40; ++stroke) {
      const double cx = 40 + (stroke * 97) % 560;
      const double cy = 40 + (stroke * 61) % 380;
      const double radius = 15 + (stroke * 13) % 60;
      for (double t = 0; t < 6.3; t += 0.002) {
        p.Set(static_cast<int>(cx + radius * std::cos(t) + 10 * std::sin(5 * t)),
              static_cast<int>(cy + radius * std::sin(t)), static_cast<uint8_t>(stroke * 29 + 15));
      }
    }
    return p;
  }();
  return page;
}

const Page& NoisyPage() {
  static Page page = [] {
    Page p;
    std::mt19937 random(1);
    for (uint8_t& pixel : p.pixels) pixel = static_cast<uint8_t>(random());
    return p;
  }();
  return page;
}

// A stroke being drawn: the square around the pointer that changed in one frame.
constexpr PageRect kStrokeSquare{288, 208, 64, 64};

using Encode = void (*)(const IndexedImage&, std::string&);

void Sixel(const IndexedImage& image, std::string& out) {
  AppendSixel(image, out);
}
void ReferenceSixel(const IndexedImage& image, std::string& out) {
  bench::AppendReferenceSixel(image, out);
}
void Kitty(const IndexedImage& image, std::string& out) {
  AppendKittyEdit(image, 1, 0, 0, out);
}
// Through shared memory the frame is the object's raw RGB and a short command naming it;
// each object is removed again here, as the terminal would.
void KittyShared(const IndexedImage& image, std::string& out) {
  KittyMedium medium{true};
  AppendKittyEdit(image, 1, 0, 0, out, &medium);
  if (medium.object != nullptr) shm_unlink(medium.object);
}
void Iterm(const IndexedImage& image, std::string& out) {
  AppendItermImage(image, out);
}
void HalfBlocks(const IndexedImage& image, std::string& out) {
  AppendHalfBlocks(image, 1, 1, out);
}

struct Frame {
  const char* name;
  IndexedImage image;
};

std::vector<Frame> Frames() {
  return {{"full frame", StrokePage().Image()},
          {"stroke frame", StrokePage().Image(kStrokeSquare)},
          {"noisy frame", NoisyPage().Image()}};
}

struct Encoder {
  const char* name;
  Encode encode;
  double fullFrameGoal;  // time against the reference, 0: none
};

const Encoder kEncoders[] = {
    {"sixel", Sixel, 0.2},
    {"kitty", Kitty, 0},
    {"kitty shared memory", KittyShared, 0},
    {"iTerm2", Iterm, 0},
    {"half blocks", HalfBlocks, 0},
};

// The same pixels converted to 32-bit colour, as the SDL host converts a page.
struct Conversion {
  explicit Conversion(const IndexedImage& image)
      : view{image.pixels, image.pitch, image.width, image.height, 8, 0, 0, 0, image.palette},
        pixels(static_cast<size_t>(image.width) * image.height) {}
  void operator()() { converter.Convert(view, pixels.data(), view.width); }
  PageView view;
  std::vector<uint32_t> pixels;
  PageConverter converter;
};

struct Size {
  std::string name;
  size_t bytes;
  size_t referenceBytes;  // 0: no reference
  double goal;
};

size_t Bytes(Encode encode, const IndexedImage& image) {
  std::string out;
  encode(image, out);
  return out.size();
}

bool SameSixelPicture(const Frame& frame) {
  std::string karn;
  std::string reference;
  Sixel(frame.image, karn);
  ReferenceSixel(frame.image, reference);
  if (bench::DecodeSixel(karn, frame.image.width, frame.image.height) ==
      bench::DecodeSixel(reference, frame.image.width, frame.image.height)) {
    return true;
  }
  std::fprintf(stderr,
               "terminal_display_bench: the reference sixel of the %s paints another picture\n",
               frame.name);
  return false;
}

void PrintSizes(const std::vector<Size>& sizes) {
  std::printf("\nBytes written to the terminal a frame:\n");
  std::printf("| %-36s | %10s | %-26s | %10s | %5s | %-13s |\n", "frame", "Karn", "reference",
              "ref", "ratio", "goal");
  std::printf(
      "|--------------------------------------|------------|----------------------------|"
      "------------|-------|---------------|\n");
  for (const Size& size : sizes) {
    if (size.referenceBytes == 0) {
      std::printf("| %-36s | %10zu | %-26s | %10s | %5s | %-13s |\n", size.name.c_str(), size.bytes,
                  "", "", "", "");
      continue;
    }
    const double ratio = static_cast<double>(size.bytes) / static_cast<double>(size.referenceBytes);
    char goal[24] = "";
    if (size.goal > 0) {
      std::snprintf(goal, sizeof goal, "<=%.2f %s", size.goal,
                    ratio <= size.goal ? "met" : "MISSED");
    }
    std::printf("| %-36s | %10zu | %-26s | %10zu | %5.2f | %-13s |\n", size.name.c_str(),
                size.bytes, "plain sixel, same palette", size.referenceBytes, ratio, goal);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int cpu = bench::PinToOneCore();
  const bench::RoundSettings settings = bench::ReadRoundSettings(argc, argv);
  std::vector<bench::Figure> figures;
  std::vector<Size> sizes;
  int status = 0;
  for (const Encoder& encoder : kEncoders) {
    for (const Frame& frame : Frames()) {
      const std::string name = std::string(encoder.name) + ", " + frame.name;
      std::string out;
      auto karn = [&] {
        out.clear();
        encoder.encode(frame.image, out);
      };
      const bool full = std::string(frame.name) == "full frame";
      if (encoder.encode == Sixel) {
        if (!SameSixelPicture(frame)) status = 1;
        std::string referenceOut;
        auto reference = [&] {
          referenceOut.clear();
          ReferenceSixel(frame.image, referenceOut);
        };
        figures.push_back(bench::Figure{name, "plain sixel encoder, same palette",
                                        bench::ComparePaired(karn, reference, settings),
                                        full ? encoder.fullFrameGoal : 0});
        sizes.push_back(Size{name, Bytes(Sixel, frame.image), Bytes(ReferenceSixel, frame.image),
                             full ? 1.0 : 0});
        continue;
      }
      Conversion conversion(frame.image);
      figures.push_back(bench::Figure{name, "the same pixels to 32-bit colour",
                                      bench::ComparePaired(karn, conversion, settings), 0});
      sizes.push_back(Size{name, Bytes(encoder.encode, frame.image), 0, 0});
    }
  }
  bench::PrintFigures("Terminal encoders, scribble's 640 x 480 page", figures, cpu, settings);
  PrintSizes(sizes);
  return status;
}
