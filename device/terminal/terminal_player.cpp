/*
 * Turns recorded lines into input answers. The constructor files each event with the number of
 * calls that found nothing before it; PeekEvent, ReadEvent and WaitInput then go through Call,
 * which puts an arriving event into ready_ and answers its front. Only ReadEvent removes that
 * front, so a peeked event is answered again. mutex_ guards this state, and the end check takes it
 * too.
 */
#include "device/terminal/terminal_player.h"

#include "device/recording/words.h"
#include "device/terminal/screen_digest.h"

namespace device {

TerminalPlayer::TerminalPlayer(Recording& recording, const TerminalMaker& makeTerminal)
    : recording_(recording),
      screenSize_(recording, "screen", 2, kMaxScreenSide),
      keyboardGone_(recording, "keyboard-gone", 1),
      screens_(recording, "cells", false) {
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
      // A count belongs to the event line that follows it, so two counts in a row are refused. An
      // event without one is added with 0: no empty call came before it.
      if (counted || !ReadNumber(line.data, count)) recording_.Refuse(line, "is no count of calls");
      counted = true;
      continue;
    }
    InputEvent event;
    if (!text.Read(line.code, line.data, event)) recording_.Refuse(line, "is no terminal input");
    arrivals_.Add(counted ? count : 0, event, line.time);
    counted = false;
  }
  // A count with no event after it stands for the calls made after the last event.
  arrivals_.SetTrailingCalls(counted ? count : 0);
  recording_.AddEndCheck([this] {
    std::lock_guard<std::mutex> lock(mutex_);
    if (const std::string unread = arrivals_.Unread("inputs"); !unread.empty()) {
      recording_.NoteDifference(unread);
    }
    screens_.Check(ScreenDigest(terminal_->Screen()), "the final screen");
  });
}

void TerminalPlayer::DropHostInput() {
  InputEvent event;
  while (terminal_->PeekEvent(event)) terminal_->ReadEvent(event, 0);
}

const InputEvent* TerminalPlayer::Call(std::unique_lock<std::mutex>& lock) {
  DropHostInput();
  InputEvent event;
  switch (arrivals_.Call(recording_, event)) {
    case RecordedArrivals<InputEvent>::Outcome::Arrived:
      // The recorder takes its digest before the program gets the event, so the check comes before
      // the program can react to it.
      screens_.Check(ScreenDigest(terminal_->Screen()),
                     "the screen at the " + Ordinal(++delivered_) + " input");
      ready_.push_back(event);
      break;
    case RecordedArrivals<InputEvent>::Outcome::Beyond:
      // An event shown but not yet taken still answers calls, so the replay ends only once none is
      // left.
      if (ready_.empty()) {
        lock.unlock();  // the end's checks look at the player too
        recording_.EndOfInput();
      }
      break;
    case RecordedArrivals<InputEvent>::Outcome::Nothing:
      break;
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

// A recorded 2 answers false, false, then true from there on; with nothing recorded the count
// stays -1 and the answer stays false.
bool TerminalPlayer::KeyboardGone() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (keyboardThere_ < 0) return false;
  if (keyboardThere_ == 0) return true;
  --keyboardThere_;
  return false;
}

}  // namespace device
