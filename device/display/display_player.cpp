/*
 * Replays a recorded run through the Display interface. The constructor sorts the recording's
 * lines into event arrivals, yes-or-no answers and page digests, and later calls use them up in
 * order. Drawing calls are passed on only while the host display is really open, which is tracked
 * apart from the open state the program is told. Input from the host is drained and dropped.
 */
#include "device/display/display_player.h"

#include "device/display/display_event_text.h"
#include "device/display/display_recorder.h"
#include "device/recording/words.h"

namespace device {

DisplayPlayer::DisplayPlayer(Recording& recording, Display* display)
    : recording_(recording),
      display_(display),
      desktop_(recording, "desktop", 2, 65535),  // no screen is larger
      opens_(recording, "open", 1, 1),
      warps_(recording, "warp", 1, 1),
      messageBoxes_(recording, "message-box", 1, 1),
      pages_(recording, "pixels", true) {
  // "COUNT EVENT", and at the end "COUNT" alone.
  std::deque<RecordedLine> lines = recording_.Take("display");
  // "3 key-down usage=4" is an event that comes after three calls that found nothing. A count
  // alone stands for the empty calls after the last event, so it is accepted only as the last
  // line.
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view text = lines[i].data;
    uint64_t count = 0;
    DisplayEvent event;
    if (!ReadNumber(TakeWord(text), count)) recording_.Refuse(lines[i], "is no display event");
    if (text.empty()) {
      if (i + 1 != lines.size()) recording_.Refuse(lines[i], "counts calls before the end");
      arrivals_.SetTrailingCalls(count);
    } else if (ReadDisplayEvent(text, event)) {
      arrivals_.Add(count, event, lines[i].time);
    } else {
      recording_.Refuse(lines[i], "is no display event");
    }
  }
  // Runs at the end of the replay and takes mutex_, so whoever triggers the end must not hold it.
  // The check keeps a pointer to this player, which must still exist by then.
  recording_.AddEndCheck([this] {
    std::lock_guard<std::mutex> lock(mutex_);
    if (const std::string unread = arrivals_.Unread("display events"); !unread.empty()) {
      recording_.NoteDifference(unread);
    }
  });
}

// Uses up one recorded answer; when there is none, the answer is no.
bool DisplayPlayer::RecordedYes(RecordedAnswers& answers) {
  const std::vector<uint64_t>* answer = answers.Next();
  return answer != nullptr && (*answer)[0] == 1;
}

ScreenSize DisplayPlayer::DesktopSize() {
  const std::vector<uint64_t>* size = desktop_.Next();
  if (size == nullptr) return ScreenSize{0, 0};
  return ScreenSize{static_cast<uint32_t>((*size)[0]), static_cast<uint32_t>((*size)[1])};
}

// The program gets the recorded answer even when the host fails to open or there is no host. A
// recorded no leaves the host unopened, and a host already open is not opened twice.
bool DisplayPlayer::Open() {
  open_ = RecordedYes(opens_);
  if (open_ && display_ != nullptr && !hostOpen_) hostOpen_ = display_->Open();
  return open_;
}

void DisplayPlayer::Show(bool shown) {
  if (hostOpen_) display_->Show(shown);
}

void DisplayPlayer::SetTitle(const char* title) {
  if (hostOpen_) display_->SetTitle(title);
}

void DisplayPlayer::Close() {
  if (hostOpen_) display_->Close();
  open_ = hostOpen_ = false;
  pageShown_ = false;
}

// Forgets the page at the same points as DisplayRecorder does (here and in Close), so that a key
// press before the next Present has the digest "none" in both runs.
void DisplayPlayer::SetMode(uint32_t width, uint32_t height) {
  pageShown_ = false;
  if (hostOpen_) display_->SetMode(width, height);
}

// The view is kept even without a host, because the digest at a key press is still checked.
void DisplayPlayer::Present(const PageView& page, const PageRect& changed) {
  page_ = page;
  pageShown_ = true;
  if (hostOpen_) display_->Present(page, changed);
}

void DisplayPlayer::ShowPointer(bool shown) {
  if (hostOpen_) display_->ShowPointer(shown);
}

bool DisplayPlayer::WarpPointer(int32_t, int32_t) {
  return RecordedYes(warps_);
}

bool DisplayPlayer::ShowMessageBox(const char*, const char*) {
  return RecordedYes(messageBoxes_);
}

// Stops at the host's first empty poll, and does nothing when no host is open.
void DisplayPlayer::DropHostEvents() {
  DisplayEvent event;
  while (hostOpen_ && display_->PollEvent(event)) {
  }
}

// PollEvent and WaitEvent both end here, so the program's own timeout plays no part: the recorded
// counts and times decide when an event comes.
bool DisplayPlayer::Call(DisplayEvent& event) {
  std::unique_lock<std::mutex> lock(mutex_);
  DropHostEvents();
  // The window is looked after while the replay waits for an event's time (a window whose
  // events nobody takes hangs).
  std::function<void(uint32_t)> wait;
  // Without an open host, `wait` stays empty and there is no window to look after.
  if (hostOpen_) {
    wait = [this](uint32_t milliseconds) {
      DisplayEvent dropped;
      display_->WaitEvent(dropped, milliseconds);
      DropHostEvents();
    };
  }
  switch (arrivals_.Call(recording_, event, wait)) {
    case RecordedArrivals<DisplayEvent>::Outcome::Arrived:
      // The recorder writes a digest for key-down events only, so the check must be made for
      // exactly those or the two sequences drift apart.
      if (event.kind == DisplayEventKind::KeyDown) {
        pages_.Check(ShownPageDigest(pageShown_ ? &page_ : nullptr),
                     "the page at the " + Ordinal(++keys_) + " key press");
      }
      return true;
    case RecordedArrivals<DisplayEvent>::Outcome::Beyond:
      lock.unlock();  // the end's checks look at the player too
      recording_.EndOfInput();
    case RecordedArrivals<DisplayEvent>::Outcome::Nothing:
      break;
  }
  return false;
}

}  // namespace device
