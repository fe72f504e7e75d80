// Writes scribble's icon at one size: make_icon SIZE FILE.png

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "packaging/icon/band_icon.h"
#include "packaging/icon/png_encoder.h"

namespace karn {
// The palette's module links the run-time library, which every program tells this.
extern const bool IsConsoleProgram = true;
}  // namespace karn

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s SIZE FILE.png\n", argv[0]);
    return 2;
  }
  char* end = nullptr;
  unsigned long size = std::strtoul(argv[1], &end, 10);
  if (*end != '\0' || size < 8 || size > 1024) {
    std::fprintf(stderr, "%s: the size must be a number from 8 to 1024\n", argv[0]);
    return 2;
  }
  std::string png = karn::EncodePng(size, size, karn::DrawBandIcon(size));
  std::ofstream out(argv[2], std::ios::binary);
  out << png;
  out.close();
  if (png.empty() || !out) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
    return 1;
  }
  return 0;
}
