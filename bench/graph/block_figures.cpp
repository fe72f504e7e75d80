// Blocks: the paint demo's pointer, a 16 x 16 arrow of bytes 15 and 0 drawn with exclusive
// or as it moves, and a whole page written from an image in memory, as a page is restored;
// each beside plain code for the same bytes (the C library's memcpy called as a program calls
// it: this file is built with -mstringop-strategy=libcall).

#include <cstring>
#include <random>
#include <vector>

#include "bench/graph/bench_page.h"
#include "bench/graph/figures.h"
#include "lib/graph/graph_state.h"
#include "lib/graph/pixel_routines.h"
#include "lib/graph/pixel_transfers.h"

namespace bench {
namespace {

using namespace karn;

constexpr int32_t kPointerTop = 200;

// Turns the drawn rows into 256 bytes, row after row, on the first call. The vector is static, so
// the returned address stays valid for the whole run. A '.' becomes 0, which under exclusive or
// leaves the page pixel as it was.
const uint8_t* Pointer() {
  static const std::vector<uint8_t> image = [] {
    static const char* const rows[16] = {
        "#############...", "############....", "###########.....", "##########......",
        "#########.......", "##########......", "###########.....", "############....",
        "####.########...", "###...########..", "##.....########.", "##......########",
        "#........#######", "..........#####.", "...........###..", "............#...",
    };
    std::vector<uint8_t> bytes(256);
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) bytes[y * 16 + x] = rows[y][x] == '#' ? 15 : 0;
    }
    return bytes;
  }();
  return image.data();
}

// Where the pointer is drawn next: it moves 7 pixels a draw along the row.
int32_t PointerX = 0;
void MovePointer() {
  // The wrap keeps PointerX between 0 and 599, so the last column drawn is at most 614 and stays
  // on the 640 pixel row. From 595 the next position is 602 % 600 = 2.
  PointerX = (PointerX + 7) % 600;
}

// Sets PointerX back to 0 so that the program and each reference draw at the same place when their
// pages are compared.
void PreparePointer() {
  OpenPage();
  SelectWriteOp(Xor);
  PointerX = 0;
}

// Times one pointer draw against three ways of making the same bytes. Each lambda draws at
// PointerX and then moves it, so both sides of a timed pair advance one shared position and do the
// same amount of work wherever it stands.
std::vector<Figure> XorPointer(const RoundSettings& settings) {
  const uint8_t* pointer = Pointer();
  auto program = [pointer] {
    DrawBlock(PointerX, kPointerTop, PointerX + 15, kPointerTop + 15, pointer);
    MovePointer();
  };
  auto eightBytes = [pointer] {
    // Rows are stepped by kWidth rather than Pitch, which holds because PreparePointer opens the
    // page with the default pitch.
    uint8_t* page = ActivePageAddress + kPointerTop * kWidth + PointerX;
    for (int r = 0; r < 16; ++r) {
      for (int c = 0; c < 16; c += 8) {
        uint64_t p;
        uint64_t q;
        // Steps of 7 put most positions off an 8-byte boundary; going through memcpy makes the
        // load and the store valid at any address.
        std::memcpy(&p, page + r * kWidth + c, 8);
        std::memcpy(&q, pointer + r * 16 + c, 8);
        p ^= q;
        std::memcpy(page + r * kWidth + c, &p, 8);
      }
    }
    MovePointer();
  };
  auto bytes = [pointer] {
    uint8_t* page = ActivePageAddress + kPointerTop * kWidth + PointerX;
    for (int r = 0; r < 16; ++r) {
      for (int c = 0; c < 16; ++c) page[r * kWidth + c] ^= pointer[r * 16 + c];
    }
    MovePointer();
  };
  // The block transfer's own algorithm: each row cut to the window, one span call a row.
  auto rowCalls = [pointer] {
    for (int32_t y = kPointerTop; y < kPointerTop + 16; ++y) {
      int32_t x1 = PointerX;
      int32_t x2 = PointerX + 15;
      const uint8_t* source = pointer + (y - kPointerTop) * 16;
      if (y < ClipWindow.top || y > ClipWindow.bottom || x2 < ClipWindow.left ||
          x1 > ClipWindow.right) {
        continue;
      }
      if (x1 < ClipWindow.left) {
        // The source moves on by the columns cut off at the left, so the remaining pixels keep
        // their places: with left = 0 and x1 = -3, drawing starts at column 0 with source byte 3.
        source += ClipWindow.left - x1;
        x1 = ClipWindow.left;
      }
      if (x2 > ClipWindow.right) x2 = ClipWindow.right;
      PixelRoutineTable.spanWrite(x1, y, x2 - x1 + 1, source);
    }
    MovePointer();
  };
  SameWork("XOR pointer", PreparePointer, program, eightBytes);
  SameWork("XOR pointer", PreparePointer, program, bytes);
  SameWork("XOR pointer", PreparePointer, program, rowCalls);
  PreparePointer();
  return {
      Figure{"16 x 16 XOR pointer", "8-byte XOR loop", ComparePaired(program, eightBytes, settings),
             1.0},
      Figure{"16 x 16 XOR pointer", "byte XOR loop", ComparePaired(program, bytes, settings), 0},
      Figure{"16 x 16 XOR pointer", "row clip and a span call a row",
             ComparePaired(program, rowCalls, settings), 0}};
}

// Random bytes from a fixed seed, so each run of the benchmark restores the same image. It is
// built on the first call.
const std::vector<uint8_t>& PageImage() {
  static const std::vector<uint8_t> image = [] {
    std::vector<uint8_t> bytes(kWidth * kHeight);
    std::mt19937 random(3);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    return bytes;
  }();
  return image;
}

void RestorePage() {
  DrawBlock(0, 0, kWidth - 1, kHeight - 1, PageImage().data());
}

// Measures the restore at two pitches. At pitch 640 the rows touch, so one copy of 307200 bytes
// covers the page; at 768 each row is followed by 128 bytes that the image has no data for, so the
// reference copies row by row. The first figure must be timed before the pitch changes, since
// oneCopy writes without gaps.
std::vector<Figure> PageCopies(const RoundSettings& settings) {
  // Fetching the image here builds it before the timing starts.
  const uint8_t* image = PageImage().data();
  auto oneCopy = [image] { std::memcpy(ActivePageAddress, image, kWidth * kHeight); };
  auto rowCopies = [image] {
    for (int32_t y = 0; y < kHeight; ++y) {
      std::memcpy(ActivePageAddress + y * Pitch, image + y * kWidth, kWidth);
    }
  };
  SameWork(
      "page restored", [] { OpenPage(); }, RestorePage, oneCopy);
  OpenPage();
  Figure whole{"page restored, pitch = width", "one C memcpy of the page",
               ComparePaired(RestorePage, oneCopy, settings), 1.1};
  SameWork(
      "page restored, wider pitch", [] { OpenPage(768); }, RestorePage, rowCopies);
  OpenPage(768);
  Figure rows{"page restored, pitch 768", "C memcpy per row",
              ComparePaired(RestorePage, rowCopies, settings), 0};
  return {whole, rows};
}

}  // namespace

std::vector<Figure> BlockFigures(const RoundSettings& settings) {
  std::vector<Figure> figures = XorPointer(settings);
  for (Figure& figure : PageCopies(settings)) figures.push_back(std::move(figure));
  return figures;
}

}  // namespace bench
