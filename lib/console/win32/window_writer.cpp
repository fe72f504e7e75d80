// WriteToWindow and ScrollTextWindowUp on the console screen buffer.

#include "lib/console/win32/console_handles.h"
#include "lib/console/win32/console_win32.h"
#include "lib/console/win32/screen_model.h"
#include "platform/win32/console.h"

namespace karn {
namespace {

constexpr char kBell = 7;
constexpr char kBackspace = 8;
constexpr char kLineFeed = 10;
constexpr char kCarriageReturn = 13;

bool EndsRun(char c) {
  return c == kBell || c == kBackspace || c == kLineFeed || c == kCarriageReturn;
}

}  // namespace

void WriteToWindow(uint32_t count, const char* text) {
  const int32_t left = WindowLeft();
  const int32_t right = WindowRight();
  const int32_t bottom = WindowBottom();
  int32_t x = CursorCopy.column;
  int32_t y = CursorCopy.row;
  if (!KeepCursorCopy) GetCursorCell(x, y);

  uint32_t i = 0;
  while (i != count) {
    const char c = text[i];
    uint32_t n = 1;
    if (c == kLineFeed) {
      if (y < bottom) {
        ++y;
      } else {
        ScrollTextWindowUp();
      }
      SetCursorCell(x, y);
    } else if (c == kCarriageReturn) {
      x = left;
      SetCursorCell(x, y);
    } else if (c == kBackspace) {
      if (x > left) {
        --x;
        SetCursorCell(x, y);
      }
    } else {
      // A run stops before the window's right-edge column, which is then written alone.
      while (i + n != count && static_cast<int64_t>(x) + n < right && !EndsRun(text[i + n])) ++n;
      win32::DWORD written = 0;
      win32::WriteConsoleA(ConsoleOutputHandle(), text + i, n, &written, nullptr);
      // The column moves by what the console wrote; characters it did not write are skipped,
      // so that a failing console cannot keep the writer on one run.
      x += static_cast<int32_t>(written);
      if (x > right) {
        x = left;
        ++y;
        if (y > bottom) {
          ScrollTextWindowUp();
          y = bottom;
        }
      }
      SetCursorCell(x, y);
    }
    i += n;
  }
  CursorCopy = CellPosition{x, y};
}

void ScrollTextWindowUp() {
  const win32::SHORT left = WindowLeft();
  const win32::SHORT top = WindowTop();
  const win32::SMALL_RECT window{left, top, static_cast<win32::SHORT>(WindowRight()),
                                 static_cast<win32::SHORT>(WindowBottom())};
  win32::CHAR_INFO fill{};
  fill.Char.AsciiChar = ' ';
  fill.Attributes = AppliedAttribute;
  win32::ScrollConsoleScreenBufferA(ConsoleOutputHandle(), &window, &window,
                                    win32::COORD{left, static_cast<win32::SHORT>(top - 1)}, &fill);
}

}  // namespace karn
