/*
 * Lends the drawing library a page buffer in ordinary memory and checks drawing routines against
 * each other on it. Opening a page clears the buffer, then points the library's global page, mode
 * and style state at it. The check opens a fresh page before each run and compares copies of the
 * active page byte for byte.
 */
#include "bench/graph/bench_page.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "lib/graph/graph_state.h"
#include "lib/graph/lines.h"
#include "lib/graph/mode_fields.h"
#include "lib/graph/pixel_routines.h"
#include "lib/graph/routine_installation.h"

namespace bench {
namespace {

// Two pages of the widest pitch a figure asks for.
std::vector<uint8_t>& Pages() {
  static std::vector<uint8_t> pages(2 * 1024 * kHeight);
  return pages;
}

std::vector<uint8_t> ActivePageBytes() {
  return std::vector<uint8_t>(karn::ActivePageAddress, karn::ActivePageAddress + karn::PageBytes);
}

}  // namespace

void OpenPage(int32_t pitch) {
  using namespace karn;
  std::fill(Pages().begin(), Pages().end(), uint8_t{0});
  Pitch = pitch;
  RecordModeFields(kWidth, kHeight, 8);
  FrontPageAddress = Pages().data();
  // The back page follows the front one directly, so both fit the buffer only while the pitch is
  // at most 1024.
  BackPageAddress = Pages().data() + pitch * kHeight;
  ActivePageAddress = FrontPageAddress;
  InstallPixelRoutines(1);
  SelectViewport(0, 0, kWidth - 1, kHeight - 1, 0);
  SelectSpanKeying(0, 0);
  SelectLineStyle(0, 0xFFFF, 1);
  SelectDrawColour(15);
}

bool SameWork(const char* figure, const std::function<void()>& prepare,
              const std::function<void()>& program, const std::function<void()>& reference) {
  prepare();
  program();
  const std::vector<uint8_t> byProgram = ActivePageBytes();
  // Preparing again also resets what the first run moved on, such as a pointer position or a fill
  // colour.
  prepare();
  reference();
  if (ActivePageBytes() == byProgram) return true;
  std::fprintf(stderr, "graph_bench: the reference of \"%s\" leaves other pixels\n", figure);
  return false;
}

}  // namespace bench
