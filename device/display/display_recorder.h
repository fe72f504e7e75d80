#pragma once
// The display while the program's input is recorded: everything goes to the display behind
// it, and what the program takes from it is written down. Each event ("d" lines,
// display_event_text.h) comes with the number of event calls (PollEvent, WaitEvent) that
// found nothing before it, and each key press with a digest of the page as it was then
// ("p pixels", page_digest.h; "none" before the page was first shown). The other answers are
// "a" lines: "desktop" (the screen's size), "open", "warp" and "message-box".

#include <cstdint>
#include <mutex>

#include "device/display/display.h"
#include "device/recording/recording_writer.h"

namespace device {

class DisplayRecorder final : public Display {
 public:
  DisplayRecorder(RecordingWriter& writer, Display& display);

  ScreenSize DesktopSize() override;
  bool Open() override;
  bool IsOpen() override { return display_.IsOpen(); }
  void Show(bool shown) override { display_.Show(shown); }
  void SetTitle(const char* title) override { display_.SetTitle(title); }
  void Close() override;
  void SetMode(uint32_t width, uint32_t height) override;
  void Present(const PageView& page, const PageRect& changed) override;
  bool PollEvent(DisplayEvent& event) override;
  bool WaitEvent(DisplayEvent& event, uint32_t timeoutMilliseconds) override;
  void ShowPointer(bool shown) override { display_.ShowPointer(shown); }
  bool WarpPointer(int32_t x, int32_t y) override;
  bool ShowMessageBox(const char* caption, const char* text) override;

 private:
  // An event call answered (`event` nullptr: nothing came).
  void Answered(const DisplayEvent* event);
  bool Recorded(const char* call, bool answer);

  RecordingWriter& writer_;
  Display& display_;
  std::mutex mutex_;
  uint64_t calls_ = 0;  // event calls that found nothing since the last event
  PageView page_;       // the page shown last, until the mode changes
  bool pageShown_ = false;
};

// The digest of the page a key found (page_digest.h), or "none" before a page was shown.
std::string ShownPageDigest(const PageView* page);

}  // namespace device
