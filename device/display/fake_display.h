#pragma once
// A display for tests: input events come from a script, presented frames are recorded
// (page bytes, palette, converted pixels), and every other request is counted or kept.

#include <deque>
#include <string>
#include <vector>

#include "device/display/display.h"
#include "device/display/page_conversion.h"

namespace device {

struct RecordedFrame {
  uint32_t width;
  uint32_t height;
  uint32_t bitsPerPixel;
  std::vector<uint8_t> page;           // rows without padding
  std::vector<uint32_t> pixels;        // XRGB8888, as the screen shows them
  std::vector<PaletteColour> palette;  // 256 entries, or none
  PageRect changed;                    // what the presenter said differs from the last frame
};

// Events for scripts.
DisplayEvent ScriptedKey(bool down, uint16_t usage, uint16_t modifiers = 0, bool repeat = false);
DisplayEvent ScriptedPointer(DisplayEventKind kind, int32_t x, int32_t y,
                             PointerButton button = PointerButton::None);
DisplayEvent ScriptedEvent(DisplayEventKind kind);

class FakeDisplay final : public Display {
 public:
  ScreenSize DesktopSize() override { return hasScreen ? desktop : ScreenSize{0, 0}; }
  bool Open() override;
  bool IsOpen() override { return open_; }
  void Show(bool shown) override { this->shown = shown; }
  void SetTitle(const char* title) override { this->title = title; }
  void Close() override;
  void SetMode(uint32_t width, uint32_t height) override;
  void Present(const PageView& page, const PageRect& changed) override;
  bool PollEvent(DisplayEvent& event) override;
  bool WaitEvent(DisplayEvent& event, uint32_t timeoutMilliseconds) override;
  void ShowPointer(bool shown) override { pointerShown = shown; }
  bool WarpPointer(int32_t x, int32_t y) override;
  bool ShowMessageBox(const char* caption, const char* text) override;

  // Scripted input: handed out in order by PollEvent and WaitEvent.
  void Push(const DisplayEvent& event) { events.push_back(event); }

  bool hasScreen = true;
  ScreenSize desktop{1024, 768};
  bool shown = false;
  std::string title;
  bool pointerShown = true;
  ScreenSize mode{0, 0};
  std::deque<DisplayEvent> events;
  std::vector<RecordedFrame> frames;
  bool pointerMovable = true;             // false: as on Wayland, WarpPointer moves nothing
  std::vector<ScreenSize> warps;          // positions WarpPointer moved to (x, y)
  std::vector<uint32_t> waits;            // the timeout of every WaitEvent that found no event
  std::vector<std::string> messageBoxes;  // "caption: text"
  int opens = 0;
  int closes = 0;

 private:
  bool open_ = false;
  PageConverter converter_;
};

}  // namespace device
