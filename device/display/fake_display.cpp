/*
 * Stands in for a screen by keeping everything in memory. Input events leave a queue in the order
 * they were pushed, while presented pages, pointer moves, waits and message boxes are appended to
 * lists that a test can inspect.
 */
#include "device/display/fake_display.h"

namespace device {

bool FakeDisplay::Open() {
  if (!hasScreen) return false;
  ++opens;
  open_ = true;
  return true;
}

void FakeDisplay::Close() {
  // Only closing an open display counts, so a repeated Close leaves the counter alone.
  if (open_) ++closes;
  open_ = false;
  shown = false;
  mode = ScreenSize{0, 0};
}

void FakeDisplay::SetMode(uint32_t width, uint32_t height) {
  mode = ScreenSize{width, height};
}

void FakeDisplay::Present(const PageView& page, const PageRect& changed) {
  RecordedFrame frame{page.width, page.height, page.bitsPerPixel, {}, {}, {}, changed};
  // Adding 1 rounds 15-bit pixels up to two bytes: 16 / 8 = 2. Depths of 8, 16, 24 and 32 still
  // give 1, 2, 3 and 4.
  const size_t rowBytes = page.width * ((page.bitsPerPixel + 1) / 8);
  for (uint32_t y = 0; y < page.height; ++y) {
    // Steps by the pitch but copies only rowBytes, which drops the padding between rows.
    const uint8_t* row = page.memory + static_cast<size_t>(y) * page.pitch;
    frame.page.insert(frame.page.end(), row, row + rowBytes);
  }
  frame.pixels.resize(static_cast<size_t>(page.width) * page.height);
  converter_.Convert(page, frame.pixels.data(), static_cast<int32_t>(page.width));
  if (page.palette != nullptr) frame.palette.assign(page.palette, page.palette + 256);
  frames.push_back(std::move(frame));
}

bool FakeDisplay::PollEvent(DisplayEvent& event) {
  if (events.empty()) return false;
  event = events.front();
  events.pop_front();
  return true;
}

bool FakeDisplay::WaitEvent(DisplayEvent& event, uint32_t timeoutMilliseconds) {
  if (PollEvent(event)) return true;
  // Records the timeout and returns at once, so a test never really waits.
  waits.push_back(timeoutMilliseconds);
  return false;
}

bool FakeDisplay::WarpPointer(int32_t x, int32_t y) {
  if (!pointerMovable) return false;
  // ScreenSize serves as a plain pair here: width holds x and height holds y.
  warps.push_back(ScreenSize{static_cast<uint32_t>(x), static_cast<uint32_t>(y)});
  return true;
}

DisplayEvent ScriptedKey(bool down, uint16_t usage, uint16_t modifiers, bool repeat) {
  DisplayEvent event;
  event.kind = down ? DisplayEventKind::KeyDown : DisplayEventKind::KeyUp;
  event.usage = usage;
  event.modifiers = modifiers;
  event.repeat = repeat;
  return event;
}

DisplayEvent ScriptedPointer(DisplayEventKind kind, int32_t x, int32_t y, PointerButton button) {
  DisplayEvent event;
  event.kind = kind;
  event.x = x;
  event.y = y;
  event.button = button;
  return event;
}

DisplayEvent ScriptedEvent(DisplayEventKind kind) {
  DisplayEvent event;
  event.kind = kind;
  return event;
}

bool FakeDisplay::ShowMessageBox(const char* caption, const char* text) {
  messageBoxes.push_back(std::string(caption) + ": " + text);
  return true;
}

}  // namespace device
