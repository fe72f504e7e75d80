/*
 * Passes input calls on and writes down what a replay needs to repeat them. PeekEvent, ReadEvent
 * and WaitInput ask the terminal before they take mutex_, so a waiting read does not hold it, then
 * report to Answered, which counts calls and writes an event once, at the call that first showed
 * it.
 */
#include "device/terminal/terminal_recorder.h"

#include "device/recording/recorded_answers.h"
#include "device/terminal/screen_digest.h"

namespace device {

TerminalRecorder::TerminalRecorder(RecordingWriter& writer, Terminal& terminal)
    : writer_(writer), terminal_(terminal) {
  const CellScreen& screen = terminal_.Screen();
  writer_.Append("a", AnswerText("screen", {static_cast<uint64_t>(screen.Columns()),
                                            static_cast<uint64_t>(screen.Rows())}));
  writer_.AddEndStep([this] {
    std::lock_guard<std::mutex> lock(mutex_);
    if (calls_ > 0) writer_.Append("n", std::to_string(calls_));
    writer_.Append("p", "cells " + ScreenDigest(terminal_.Screen()));
  });
}

void TerminalRecorder::Answered(const InputEvent* front, bool taken) {
  ++calls_;
  if (front != nullptr && shown_.empty()) {
    // The event came at this call: the calls before it found nothing.
    writer_.Append("p", "cells " + ScreenDigest(terminal_.Screen()));
    // Two calls that find nothing and a third that shows an event write a count of 2. If a
    // ReadEvent then takes it and the next call brings another event, the taking call is counted
    // there, as 1.
    if (calls_ > 1) writer_.Append("n", std::to_string(calls_ - 1));
    char code = 0;
    std::string data;
    text_.Write(*front, code, data);
    writer_.Append(std::string_view(&code, 1), data);
    calls_ = 0;
    shown_.push_back(*front);
  }
  if (taken && !shown_.empty()) shown_.pop_front();
}

bool TerminalRecorder::PeekEvent(InputEvent& event) {
  const bool found = terminal_.PeekEvent(event);
  std::lock_guard<std::mutex> lock(mutex_);
  Answered(found ? &event : nullptr, false);
  return found;
}

bool TerminalRecorder::ReadEvent(InputEvent& event, int32_t timeoutMs) {
  const bool found = terminal_.ReadEvent(event, timeoutMs);
  std::lock_guard<std::mutex> lock(mutex_);
  Answered(found ? &event : nullptr, found);
  return found;
}

bool TerminalRecorder::WaitInput(int32_t timeoutMs) {
  const bool ready = terminal_.WaitInput(timeoutMs);
  std::lock_guard<std::mutex> lock(mutex_);
  // The event that is ready is the one a replay must have ready at this call.
  InputEvent front;
  // WaitInput names no event, so the terminal behind is peeked: that takes nothing and is not
  // counted as a call of the program.
  const bool known = ready && shown_.empty() && terminal_.PeekEvent(front);
  Answered(known ? &front : nullptr, false);
  return ready;
}

bool TerminalRecorder::KeyboardGone() {
  const bool gone = terminal_.KeyboardGone();
  std::lock_guard<std::mutex> lock(mutex_);
  // Only the first yes is written, with the number of noes before it; a keyboard that never goes
  // leaves no line.
  if (!keyboardGone_) {
    if (gone) {
      writer_.Append("a", AnswerText("keyboard-gone", {keyboardThere_}));
      keyboardGone_ = true;
    } else {
      ++keyboardThere_;
    }
  }
  return gone;
}

}  // namespace device
