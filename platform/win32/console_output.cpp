// The console screen buffer: cursor, attribute, modes, processed output and scrolling.

#include <algorithm>
#include <vector>

#include "platform/win32/console.h"
#include "platform/win32/console_device.h"
#include "platform/win32/console_state.h"
#include "platform/win32/handles.h"
#include "platform/win32/kernel32.h"

namespace win32 {
namespace {

// These characters act only with ENABLE_PROCESSED_OUTPUT set; without it WriteCharacters stores
// them as cells like any other.
constexpr char kBell = 7;
constexpr char kBackspace = 8;
constexpr char kTab = 9;
constexpr char kLineFeed = 10;
constexpr char kCarriageReturn = 13;
constexpr int kTabWidth = 8;

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// A cell holds eight attribute bits, so the high byte of the WORD is dropped: 0x0107 gives 0x07.
device::Cell Blank(WORD attribute) {
  return device::Cell{' ', static_cast<uint8_t>(attribute & 0xFF)};
}

// The buffer moves up by one line; the new bottom line is blank in the current attribute.
void ScrollBufferUp(ConsoleDevice& screen) {
  const device::Cell blank = Blank(ConsoleSettings().attribute);
  // The rows go from top to bottom because the move is done in place: row 0 takes row 1 before row
  // 1 is overwritten. From the bottom up, the blank line would be copied into every row.
  for (int row = 0; row < screen.Rows(); ++row) {
    for (int column = 0; column < screen.Columns(); ++column) {
      screen.Put(column, row, row + 1 < screen.Rows() ? screen.At(column, row + 1) : blank);
    }
  }
}

// The position while a write is in progress. WriteCharacters loads it from the device and stores
// it back at the end, so the device's own cursor lags behind in between.
struct Cursor {
  int column;
  int row;
};

// A line feed also returns to column 0, so "\n" alone starts a new line. On the bottom row the
// cursor stays where it is and the contents move up instead.
void NextLine(ConsoleDevice& screen, Cursor& cursor) {
  cursor.column = 0;
  if (cursor.row + 1 < screen.Rows()) {
    ++cursor.row;
  } else {
    ScrollBufferUp(screen);
  }
}

void PlaceCharacter(ConsoleDevice& screen, Cursor& cursor, char c) {
  ConsoleState& state = ConsoleSettings();
  screen.Put(cursor.column, cursor.row,
             device::Cell{static_cast<uint8_t>(c), static_cast<uint8_t>(state.attribute & 0xFF)});
  // With wrapping off, the cursor stays in the last column: each further character overwrites that
  // cell.
  if (cursor.column + 1 < screen.Columns()) {
    ++cursor.column;
  } else if (state.outputMode & ENABLE_WRAP_AT_EOL_OUTPUT) {
    NextLine(screen, cursor);  // the line is full: the cursor is on the next one at once
  }
}

// Writes the characters as the output mode says. Called under the screen lock.
void WriteCharacters(ConsoleDevice& screen, const char* text, DWORD count) {
  // The modes are read under the lock the caller holds, so a SetConsoleMode from another thread
  // takes effect between two writes, not in the middle of one.
  ConsoleState& state = ConsoleSettings();
  const bool processed = (state.outputMode & ENABLE_PROCESSED_OUTPUT) != 0;
  Cursor cursor{screen.CursorColumn(), screen.CursorRow()};
  for (DWORD i = 0; i < count; ++i) {
    const char c = text[i];
    if (!processed) {
      PlaceCharacter(screen, cursor, c);
      continue;
    }
    switch (c) {
      case kBell:
        // The device has not seen the moves made so far in this write; it gets the position
        // reached before Bell runs.
        screen.SetCursor(cursor.column, cursor.row);
        screen.Bell();
        break;
      case kBackspace:
        // Only the cursor moves: the cell keeps its character, and at column 0 nothing happens,
        // not even a step back to the row above.
        if (cursor.column > 0) --cursor.column;
        break;
      case kTab:
        do {
          PlaceCharacter(screen, cursor, ' ');
        } while (cursor.column % kTabWidth != 0);
        break;
      case kLineFeed:
        NextLine(screen, cursor);
        break;
      case kCarriageReturn:
        cursor.column = 0;
        break;
      default:
        PlaceCharacter(screen, cursor, c);
        break;
    }
  }
  screen.SetCursor(cursor.column, cursor.row);
  screen.Present();
}

// WriteFile on the standard output once it is attached to the console.
BOOL WriteFileToConsole(const void* buffer, DWORD count, DWORD* written) {
  // Held for the whole write, so text from the main thread and the control-handler thread does not
  // mix within one call and both do not advance the same cursor.
  std::lock_guard<std::mutex> lock(ConsoleScreenLock());
  WriteCharacters(CurrentConsoleDevice(), static_cast<const char*>(buffer), count);
  *written = count;
  return TRUE;
}

// The result can be null, so callers test it before they touch consoleWrite.
FileObject* StandardOutputObject() {
  return HandleAs<FileObject>(GetStdHandle(STD_OUTPUT_HANDLE));
}

// All four edges belong to the rectangle: Left 0 and Right 79 cover 80 columns. One whose Left is
// greater than its Right contains no cell.
bool Inside(const SMALL_RECT& r, int column, int row) {
  return column >= r.Left && column <= r.Right && row >= r.Top && row <= r.Bottom;
}

}  // namespace

std::mutex& ConsoleScreenLock() {
  // Never destroyed: a thread may still write while the process ends.
  static std::mutex& lock = *new std::mutex;
  return lock;
}

ConsoleState& ConsoleSettings() {
  static ConsoleState& state = *new ConsoleState;
  return state;
}

// Takes no lock itself: InstallConsoleDevice calls it with ConsoleScreenLock held, and std::mutex
// cannot be locked twice by one thread.
void ResetConsoleState() {
  ConsoleSettings() = ConsoleState{};
  if (FileObject* output = StandardOutputObject()) output->consoleWrite = nullptr;
}

// Output to a pipe or a file is no screen buffer's: what is written there goes unchanged.
bool IsConsoleOutputHandle(HANDLE handle) {
  // The handle is compared first, so a foreign handle is refused without setting up the host
  // console. Callers ask before they take the screen lock.
  return (handle == GetStdHandle(STD_OUTPUT_HANDLE) || handle == GetStdHandle(STD_ERROR_HANDLE)) &&
         CurrentConsoleDevice().OutputIsConsole();
}

BOOL SetConsoleActiveScreenBuffer(HANDLE output) {
  if (!IsConsoleOutputHandle(output)) return Fail(ERROR_INVALID_HANDLE);
  std::lock_guard<std::mutex> lock(ConsoleScreenLock());
  // Attaches the standard output, even when the handle passed in was the standard error's.
  // ResetConsoleState undoes it.
  if (FileObject* standard = StandardOutputObject()) standard->consoleWrite = WriteFileToConsole;
  CurrentConsoleDevice().Present();
  return TRUE;
}

BOOL GetConsoleScreenBufferInfo(HANDLE output, CONSOLE_SCREEN_BUFFER_INFO* info) {
  if (!IsConsoleOutputHandle(output)) return Fail(ERROR_INVALID_HANDLE);
  std::lock_guard<std::mutex> lock(ConsoleScreenLock());
  ConsoleDevice& screen = CurrentConsoleDevice();
  const SHORT columns = static_cast<SHORT>(screen.Columns());
  const SHORT rows = static_cast<SHORT>(screen.Rows());
  info->dwSize = COORD{columns, rows};
  info->dwCursorPosition =
      COORD{static_cast<SHORT>(screen.CursorColumn()), static_cast<SHORT>(screen.CursorRow())};
  info->wAttributes = ConsoleSettings().attribute;
  // The window is the whole buffer, with inclusive edges: 80 by 25 cells give {0, 0, 79, 24}.
  info->srWindow = SMALL_RECT{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
  info->dwMaximumWindowSize = info->dwSize;
  return TRUE;
}

BOOL SetConsoleTextAttribute(HANDLE output, WORD attribute) {
  if (!IsConsoleOutputHandle(output)) return Fail(ERROR_INVALID_HANDLE);
  std::lock_guard<std::mutex> lock(ConsoleScreenLock());
  // Cells already on the screen keep their colours; the new attribute applies to later characters
  // and to the lines that scrolling blanks. The full WORD is kept and reported back, though cells
  // take only its low byte.
  ConsoleSettings().attribute = attribute;
  return TRUE;
}

BOOL SetConsoleCursorPosition(HANDLE output, COORD position) {
  if (!IsConsoleOutputHandle(output)) return Fail(ERROR_INVALID_HANDLE);
  std::lock_guard<std::mutex> lock(ConsoleScreenLock());
  ConsoleDevice& screen = CurrentConsoleDevice();
  // Columns and rows count from 0, so on 80 columns X may be 0 to 79. A position outside is
  // refused and the cursor stays put.
  if (position.X < 0 || position.Y < 0 || position.X >= screen.Columns() ||
      position.Y >= screen.Rows()) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  screen.SetCursor(position.X, position.Y);
  screen.Present();
  return TRUE;
}

BOOL GetConsoleMode(HANDLE console, DWORD* mode) {
  const bool input = IsConsoleInputHandle(console);
  if (!input && !IsConsoleOutputHandle(console)) return Fail(ERROR_INVALID_HANDLE);
  std::lock_guard<std::mutex> lock(ConsoleScreenLock());
  *mode = input ? ConsoleSettings().inputMode : ConsoleSettings().outputMode;
  return TRUE;
}

BOOL SetConsoleMode(HANDLE console, DWORD mode) {
  const bool input = IsConsoleInputHandle(console);
  if (!input && !IsConsoleOutputHandle(console)) return Fail(ERROR_INVALID_HANDLE);
  std::lock_guard<std::mutex> lock(ConsoleScreenLock());
  ConsoleState& state = ConsoleSettings();
  if (input) {
    const bool mouse = (mode & ENABLE_MOUSE_INPUT) != 0;
    // The device is told only when the mouse bit changes. The old mode must therefore be compared
    // before it is replaced below.
    if (mouse != ((state.inputMode & ENABLE_MOUSE_INPUT) != 0)) {
      CurrentConsoleDevice().SetMouseInput(mouse);
    }
    state.inputMode = mode;
  } else {
    state.outputMode = mode;
  }
  return TRUE;
}

BOOL WriteConsoleA(HANDLE output, const void* buffer, DWORD count, DWORD* written, void*) {
  // Cleared before the handle is checked, so a failed call reports 0 characters. The pointer may
  // be null.
  if (written != nullptr) *written = 0;
  if (!IsConsoleOutputHandle(output)) return Fail(ERROR_INVALID_HANDLE);
  std::lock_guard<std::mutex> lock(ConsoleScreenLock());
  WriteCharacters(CurrentConsoleDevice(), static_cast<const char*>(buffer), count);
  if (written != nullptr) *written = count;
  return TRUE;
}

BOOL ScrollConsoleScreenBufferA(HANDLE output, const SMALL_RECT* scroll, const SMALL_RECT* clip,
                                COORD destination, const CHAR_INFO* fill) {
  if (!IsConsoleOutputHandle(output)) return Fail(ERROR_INVALID_HANDLE);
  if (scroll == nullptr || fill == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  std::lock_guard<std::mutex> lock(ConsoleScreenLock());
  ConsoleDevice& screen = CurrentConsoleDevice();
  const SMALL_RECT whole{0, 0, static_cast<SHORT>(screen.Columns() - 1),
                         static_cast<SHORT>(screen.Rows() - 1)};
  auto intersect = [](const SMALL_RECT& a, const SMALL_RECT& b) {
    return SMALL_RECT{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                      std::min(a.Bottom, b.Bottom)};
  };
  const SMALL_RECT source = intersect(*scroll, whole);
  // A clip that misses the screen leaves this empty: the loops below then change nothing and the
  // call still succeeds.
  const SMALL_RECT changeable = clip != nullptr ? intersect(*clip, whole) : whole;
  // Only the part of the source on the screen counts; a rectangle wholly outside it, or one with
  // crossed edges, is an error.
  if (source.Left > source.Right || source.Top > source.Bottom)
    return Fail(ERROR_INVALID_PARAMETER);

  // The source as it was, before any cell of it is overwritten.
  const int width = source.Right - source.Left + 1;
  const int height = source.Bottom - source.Top + 1;
  std::vector<device::Cell> moved(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      moved[static_cast<size_t>(row * width + column)] =
          screen.At(source.Left + column, source.Top + row);
    }
  }
  // The destination keeps the position that the unclipped rectangle would have given it.
  const int shiftX = destination.X - scroll->Left;
  // Example on 80 by 25: scroll {0, 1, 79, 24} to (0, 0) gives shiftX 0 and shiftY -1. Row 0 takes
  // row 1, and so on to row 23. Row 24 would come from row 25, outside the source, but lies in the
  // source itself, so it gets the fill.
  const int shiftY = destination.Y - scroll->Top;
  const device::Cell blank{static_cast<uint8_t>(fill->Char.AsciiChar),
                           static_cast<uint8_t>(fill->Attributes & 0xFF)};
  // The walk is over target cells, not source cells, so the clip limits moved and filled cells
  // alike, and whatever falls outside it stays as it was.
  for (int row = changeable.Top; row <= changeable.Bottom; ++row) {
    for (int column = changeable.Left; column <= changeable.Right; ++column) {
      const int fromX = column - shiftX;
      const int fromY = row - shiftY;
      // The moved contents come first: where source and destination overlap, a cell takes its new
      // contents and not the fill. A cell in neither is left alone.
      if (Inside(source, fromX, fromY)) {
        screen.Put(
            column, row,
            moved[static_cast<size_t>((fromY - source.Top) * width + (fromX - source.Left))]);
      } else if (Inside(source, column, row)) {
        screen.Put(column, row, blank);
      }
    }
  }
  screen.Present();
  return TRUE;
}

void PresentConsoleScreen() {
  std::lock_guard<std::mutex> lock(ConsoleScreenLock());
  // Asks for the device in use, not the current one, so that showing the screen does not set up a
  // host console that nothing has used yet.
  if (ConsoleDevice* screen = ConsoleDeviceInUse()) screen->PresentNow();
}

}  // namespace win32
