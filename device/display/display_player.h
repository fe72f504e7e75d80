#pragma once
// The display in a replay: what the program shows goes to the display behind it (any host,
// or none: then nothing is shown), and each call that takes something from the display
// answers as the recorded run's did. The recorded events come at the event calls the
// recording counted, paced by their times; at each key press the page must match the
// recorded digest. Once the recorded events are all taken, a further event call ends the
// replay as the recorded run ended (Recording::EndOfInput). The player shows no dialogs
// (a message box would wait for someone to dismiss it) and moves no pointer of the host's.

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

#include "device/display/display.h"
#include "device/recording/recorded_answers.h"
#include "device/recording/recorded_arrivals.h"
#include "device/recording/recording.h"

namespace device {

class DisplayPlayer final : public Display {
 public:
  // Takes the display's lines of the recording; a line it cannot read refuses the replay.
  // `display` may be nullptr.
  DisplayPlayer(Recording& recording, Display* display);

  ScreenSize DesktopSize() override;
  bool Open() override;
  bool IsOpen() override { return open_; }
  void Show(bool shown) override;
  void SetTitle(const char* title) override;
  void Close() override;
  void SetMode(uint32_t width, uint32_t height) override;
  void Present(const PageView& page, const PageRect& changed) override;
  bool PollEvent(DisplayEvent& event) override { return Call(event); }
  bool WaitEvent(DisplayEvent& event, uint32_t) override { return Call(event); }
  void ShowPointer(bool shown) override;
  bool WarpPointer(int32_t x, int32_t y) override;
  bool ShowMessageBox(const char* caption, const char* text) override;

 private:
  bool Call(DisplayEvent& event);
  // Takes the events of the display behind and drops them: the input is the recording's.
  void DropHostEvents();
  bool RecordedYes(RecordedAnswers& answers);

  Recording& recording_;
  Display* display_;
  bool open_ = false;
  bool hostOpen_ = false;
  std::mutex mutex_;
  RecordedArrivals<DisplayEvent> arrivals_;
  PageView page_;
  bool pageShown_ = false;
  RecordedAnswers desktop_;
  RecordedAnswers opens_;
  RecordedAnswers warps_;
  RecordedAnswers messageBoxes_;
  RecordedDigests pages_;
  uint64_t keys_ = 0;
};

}  // namespace device
