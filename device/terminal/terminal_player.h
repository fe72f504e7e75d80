#pragma once
// The terminal in a replay: the screen goes to the terminal behind it (the real one, or one
// that shows nothing), and each input call answers as the recorded run's did: the recorded
// events arrive at the calls the recording counted, paced by their times, and the screen
// then must match the recorded digest. Once the recorded input is all taken, a further call
// ends the replay as the recorded run ended (Recording::EndOfInput).

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "device/recording/recorded_answers.h"
#include "device/recording/recorded_arrivals.h"
#include "device/recording/recording.h"
#include "device/terminal/input_text.h"
#include "device/terminal/terminal.h"

namespace device {

class TerminalPlayer final : public Terminal {
 public:
  // Makes the terminal that shows the screen, at the recorded screen's size.
  using TerminalMaker = std::function<Terminal*(int columns, int rows)>;
  // Takes the terminal's lines of the recording; a line it cannot read refuses the replay.
  TerminalPlayer(Recording& recording, const TerminalMaker& makeTerminal);

  CellScreen& Screen() override { return terminal_->Screen(); }
  void Refresh() override { terminal_->Refresh(); }
  void Flush() override { terminal_->Flush(); }
  void Bell() override { terminal_->Bell(); }

  bool PeekEvent(InputEvent& event) override;
  bool ReadEvent(InputEvent& event, int32_t timeoutMs) override;
  bool WaitInput(int32_t timeoutMs) override;
  void CancelWait() override { terminal_->CancelWait(); }
  int32_t MillisecondsUntilNextFrame() const override {
    return terminal_->MillisecondsUntilNextFrame();
  }
  bool KeyboardGone() override;
  bool InputIsTerminal() const override { return terminal_->InputIsTerminal(); }
  bool OutputIsTerminal() const override { return terminal_->OutputIsTerminal(); }
  void SetMouseReporting(bool on) override { terminal_->SetMouseReporting(on); }

  void Restore() override { terminal_->Restore(); }
  bool RepaintPending() const override { return terminal_->RepaintPending(); }
  int OutputError() const override { return terminal_->OutputError(); }

 private:
  // An input call, with the lock held: delivers the event that arrives at it; answers the
  // event at the front (nullptr: none).
  const InputEvent* Call(std::unique_lock<std::mutex>& lock);
  // Takes what the terminal behind reads (its answers to the frames, keys typed at the
  // replay) and drops it: the input is the recording's.
  void DropHostInput();

  Recording& recording_;
  RecordedAnswers screenSize_;
  RecordedAnswers keyboardGone_;
  Terminal* terminal_;
  std::mutex mutex_;
  RecordedArrivals<InputEvent> arrivals_;
  RecordedDigests screens_;
  uint64_t delivered_ = 0;
  std::deque<InputEvent> ready_;  // arrived, not taken
  int64_t keyboardThere_ = -1;    // KeyboardGone calls that answer no; -1: all of them
};

}  // namespace device
