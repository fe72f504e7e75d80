/*
 * Passes each display call on to the real display and writes down the answers a replay will need.
 * Event calls meet in Answered, which counts the empty ones and writes that count in front of the
 * next event. Present, SetMode and Close keep track of the page on show, for the digest at a key
 * press.
 */
#include "device/display/display_recorder.h"

#include "device/display/display_event_text.h"
#include "device/display/page_digest.h"
#include "device/recording/recorded_answers.h"

namespace device {

std::string ShownPageDigest(const PageView* page) {
  return page != nullptr ? PageDigest(*page) : "none";
}

DisplayRecorder::DisplayRecorder(RecordingWriter& writer, Display& display)
    : writer_(writer), display_(display) {
  // Empty calls after the last event have no event line to carry them, so their count is written
  // alone at the end; a count of 0 is left out.
  writer_.AddEndStep([this] {
    std::lock_guard<std::mutex> lock(mutex_);
    if (calls_ > 0) writer_.Append("d", std::to_string(calls_));
  });
}

bool DisplayRecorder::Recorded(const char* call, bool answer) {
  writer_.Append("a", AnswerText(call, {answer ? 1u : 0u}));
  return answer;
}

ScreenSize DisplayRecorder::DesktopSize() {
  const ScreenSize size = display_.DesktopSize();
  writer_.Append("a", AnswerText("desktop", {size.width, size.height}));
  return size;
}

bool DisplayRecorder::Open() {
  return Recorded("open", display_.Open());
}

void DisplayRecorder::Close() {
  pageShown_ = false;
  display_.Close();
}

void DisplayRecorder::SetMode(uint32_t width, uint32_t height) {
  pageShown_ = false;
  display_.SetMode(width, height);
}

// Keeps the view, which points at the page's memory rather than holding its pixels, so that memory
// must stay readable until the next Present, SetMode or Close.
void DisplayRecorder::Present(const PageView& page, const PageRect& changed) {
  page_ = page;
  pageShown_ = true;
  display_.Present(page, changed);
}

// Two empty calls and then a motion give "2 motion x=320 y=240", and the count starts again at 0.
// The lock keeps the count and the line that uses it together.
void DisplayRecorder::Answered(const DisplayEvent* event) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (event == nullptr) {
    ++calls_;
    return;
  }
  if (event->kind == DisplayEventKind::KeyDown) {
    writer_.Append("p", "pixels " + ShownPageDigest(pageShown_ ? &page_ : nullptr));
  }
  writer_.Append("d", std::to_string(calls_) + " " + DisplayEventText(*event));
  calls_ = 0;
}

// The display is asked before Answered takes the lock, so a long WaitEvent does not hold up the
// end step.
bool DisplayRecorder::PollEvent(DisplayEvent& event) {
  const bool came = display_.PollEvent(event);
  Answered(came ? &event : nullptr);
  return came;
}

bool DisplayRecorder::WaitEvent(DisplayEvent& event, uint32_t timeoutMilliseconds) {
  const bool came = display_.WaitEvent(event, timeoutMilliseconds);
  Answered(came ? &event : nullptr);
  return came;
}

bool DisplayRecorder::WarpPointer(int32_t x, int32_t y) {
  return Recorded("warp", display_.WarpPointer(x, y));
}

bool DisplayRecorder::ShowMessageBox(const char* caption, const char* text) {
  return Recorded("message-box", display_.ShowMessageBox(caption, text));
}

}  // namespace device
