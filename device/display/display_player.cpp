#include "device/display/display_player.h"

#include <charconv>

#include "device/display/display_event_text.h"
#include "device/display/display_recorder.h"

namespace device {
namespace {

// "COUNT" or "COUNT EVENT".
bool ReadArrival(const std::string& text, uint64_t& count, std::string_view& event) {
  const size_t blank = text.find(' ');
  const std::string_view digits = std::string_view(text).substr(0, blank);
  const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), count);
  if (digits.empty() || parsed.ec != std::errc() || parsed.ptr != digits.data() + digits.size()) {
    return false;
  }
  event =
      blank == std::string::npos ? std::string_view() : std::string_view(text).substr(blank + 1);
  return true;
}

}  // namespace

DisplayPlayer::DisplayPlayer(Recording& recording, Display* display)
    : recording_(recording),
      display_(display),
      desktop_(recording, "desktop", 2),
      opens_(recording, "open", 1, 1),
      warps_(recording, "warp", 1, 1),
      messageBoxes_(recording, "message-box", 1, 1) {
  std::deque<RecordedLine> lines = recording_.Take("display");
  for (size_t i = 0; i < lines.size(); ++i) {
    const RecordedLine& line = lines[i];
    uint64_t count = 0;
    std::string_view text;
    Arrival arrival{0, {}, line.time};
    if (!ReadArrival(line.data, count, text)) recording_.Refuse(line, "is no display event");
    if (text.empty()) {
      if (i + 1 != lines.size()) recording_.Refuse(line, "counts calls after the end");
      trailingCalls_ = count;
      continue;
    }
    if (!ReadDisplayEvent(text, arrival.event)) recording_.Refuse(line, "is no display event");
    arrival.callsBefore = count;
    arrivals_.push_back(arrival);
  }
  pages_ = recording_.Take("p pixels");
  for (const RecordedLine& line : pages_) {
    if (line.data != "none" &&
        (line.data.size() != 64 ||
         line.data.find_first_not_of("0123456789abcdef") != std::string::npos)) {
      recording_.Refuse(line, "is no digest of a page");
    }
  }
  recording_.AddEndCheck([this] {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!arrivals_.empty()) {
      recording_.NoteDifference("it ended with " + std::to_string(arrivals_.size()) +
                                " of the recorded display events never asked for");
    }
  });
}

bool DisplayPlayer::RecordedYes(RecordedAnswers& answers) {
  const std::vector<uint64_t>* answer = answers.Next();
  return answer != nullptr && (*answer)[0] == 1;
}

ScreenSize DisplayPlayer::DesktopSize() {
  const std::vector<uint64_t>* size = desktop_.Next();
  if (size == nullptr) return ScreenSize{0, 0};
  return ScreenSize{static_cast<uint32_t>((*size)[0]), static_cast<uint32_t>((*size)[1])};
}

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

void DisplayPlayer::SetMode(uint32_t width, uint32_t height) {
  pageShown_ = false;
  if (hostOpen_) display_->SetMode(width, height);
}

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

void DisplayPlayer::DropHostEvents() {
  DisplayEvent event;
  while (hostOpen_ && display_->PollEvent(event)) {
  }
}

bool DisplayPlayer::Call(DisplayEvent& event) {
  std::unique_lock<std::mutex> lock(mutex_);
  DropHostEvents();
  ++calls_;
  if (arrivals_.empty()) {
    if (calls_ > trailingCalls_) {
      lock.unlock();  // the end's checks look at the player too
      recording_.EndOfInput();
    }
    return false;
  }
  if (calls_ <= arrivals_.front().callsBefore) return false;
  const Arrival arrival = arrivals_.front();
  arrivals_.pop_front();
  if (hostOpen_) {
    // The window is looked after meanwhile (a window whose events nobody takes hangs).
    recording_.Pace(arrival.time, [this](uint32_t milliseconds) {
      DisplayEvent dropped;
      display_->WaitEvent(dropped, milliseconds);
      DropHostEvents();
    });
  } else {
    recording_.Pace(arrival.time);
  }
  if (arrival.event.kind == DisplayEventKind::KeyDown) {
    const std::string where = "the page at the " + Ordinal(++keys_) + " key press";
    if (pages_.empty()) {
      recording_.NoteDifference(where + " has no recorded page to compare with");
    } else {
      const RecordedLine recorded = std::move(pages_.front());
      pages_.pop_front();
      if ("pixels " + recorded.data != PageLine(pageShown_ ? &page_ : nullptr)) {
        recording_.NoteDifference(where + " differs from the recorded run's (line " +
                                  std::to_string(recorded.number) + ")");
      }
    }
  }
  event = arrival.event;
  calls_ = 0;
  return true;
}

}  // namespace device
