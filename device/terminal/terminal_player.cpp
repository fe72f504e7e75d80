#include "device/terminal/terminal_player.h"

#include <charconv>

#include "device/terminal/screen_digest.h"

namespace device {
namespace {

bool ReadCount(const std::string& text, uint64_t& count) {
  const char* end = text.data() + text.size();
  const auto parsed = std::from_chars(text.data(), end, count);
  return !text.empty() && parsed.ec == std::errc() && parsed.ptr == end;
}

}  // namespace

TerminalPlayer::TerminalPlayer(Recording& recording, const TerminalMaker& makeTerminal)
    : recording_(recording),
      screenSize_(recording, "screen", 2, kMaxScreenSide),
      keyboardGone_(recording, "keyboard-gone", 1) {
  const std::vector<uint64_t>* size = screenSize_.Next();
  terminal_ = makeTerminal(size != nullptr ? static_cast<int>((*size)[0]) : 80,
                           size != nullptr ? static_cast<int>((*size)[1]) : 25);
  // The keyboard goes once, and stays gone.
  if (const std::vector<uint64_t>* answer = keyboardGone_.NextIfRecorded()) {
    keyboardThere_ = static_cast<int64_t>((*answer)[0]);
  }

  InputText text;
  bool counted = false;
  uint64_t count = 0;
  for (const RecordedLine& line : recording_.Take("terminal")) {
    if (line.code == 'n') {
      if (counted || !ReadCount(line.data, count)) recording_.Refuse(line, "is no count of calls");
      counted = true;
      continue;
    }
    Arrival arrival{counted ? count : 0, {}, line.time};
    if (!text.Read(line.code, line.data, arrival.event)) {
      recording_.Refuse(line, "is no terminal input");
    }
    arrivals_.push_back(arrival);
    counted = false;
  }
  trailingCalls_ = counted ? count : 0;
  screens_ = recording_.Take("p cells");
  for (const RecordedLine& line : screens_) {
    if (line.data.size() != 64 ||
        line.data.find_first_not_of("0123456789abcdef") != std::string::npos) {
      recording_.Refuse(line, "is no digest of a screen");
    }
  }
  recording_.AddEndCheck([this] {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!arrivals_.empty()) {
      recording_.NoteDifference("it ended with " + std::to_string(arrivals_.size()) +
                                " of the recorded inputs never asked for");
    }
    CheckScreen("the final screen");
  });
}

void TerminalPlayer::CheckScreen(const std::string& where) {
  if (screens_.empty()) {
    recording_.NoteDifference(where + " has no recorded screen to compare with");
    return;
  }
  const RecordedLine recorded = std::move(screens_.front());
  screens_.pop_front();
  if (ScreenDigest(terminal_->Screen()) != recorded.data) {
    recording_.NoteDifference(where + " differs from the recorded run's (line " +
                              std::to_string(recorded.number) + ")");
  }
}

void TerminalPlayer::DropHostInput() {
  InputEvent event;
  while (terminal_->PeekEvent(event)) terminal_->ReadEvent(event, 0);
}

const InputEvent* TerminalPlayer::Call(std::unique_lock<std::mutex>& lock) {
  DropHostInput();
  ++calls_;
  if (!arrivals_.empty() && calls_ > arrivals_.front().callsBefore) {
    const Arrival arrival = std::move(arrivals_.front());
    arrivals_.pop_front();
    recording_.Pace(arrival.time);
    CheckScreen("the screen at the " + Ordinal(++delivered_) + " input");
    ready_.push_back(arrival.event);
    calls_ = 0;
  } else if (arrivals_.empty() && ready_.empty() && calls_ > trailingCalls_) {
    lock.unlock();  // the end's checks look at the player too
    recording_.EndOfInput();
  }
  return ready_.empty() ? nullptr : &ready_.front();
}

bool TerminalPlayer::PeekEvent(InputEvent& event) {
  std::unique_lock<std::mutex> lock(mutex_);
  const InputEvent* front = Call(lock);
  if (front != nullptr) event = *front;
  return front != nullptr;
}

bool TerminalPlayer::ReadEvent(InputEvent& event, int32_t /*timeoutMs*/) {
  std::unique_lock<std::mutex> lock(mutex_);
  const InputEvent* front = Call(lock);
  if (front == nullptr) return false;
  event = *front;
  ready_.pop_front();
  return true;
}

bool TerminalPlayer::WaitInput(int32_t /*timeoutMs*/) {
  std::unique_lock<std::mutex> lock(mutex_);
  return Call(lock) != nullptr;
}

bool TerminalPlayer::KeyboardGone() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (keyboardThere_ < 0) return false;
  if (keyboardThere_ == 0) return true;
  --keyboardThere_;
  return false;
}

}  // namespace device
