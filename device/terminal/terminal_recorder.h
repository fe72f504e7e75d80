#pragma once
// The terminal while the program's input is recorded: everything goes to the terminal behind
// it, and what the input calls answered is written down. The recording keeps when input
// arrived, counted in input calls (PeekEvent, ReadEvent, WaitInput) as the program made them:
// an "n" line with the calls that found nothing, then the event (input_text.h), with a
// digest of the screen as it was when the event came ("p cells", screen_digest.h). It also
// keeps the screen's size ("a screen") and when the keyboard went ("a keyboard-gone": the
// calls that answered no before), and at the end the final screen.

#include <cstdint>
#include <deque>
#include <mutex>

#include "device/recording/recording_writer.h"
#include "device/terminal/input_text.h"
#include "device/terminal/terminal.h"

namespace device {

class TerminalRecorder final : public Terminal {
 public:
  TerminalRecorder(RecordingWriter& writer, Terminal& terminal);

  CellScreen& Screen() override { return terminal_.Screen(); }
  void Refresh() override { terminal_.Refresh(); }
  void Flush() override { terminal_.Flush(); }
  void Bell() override { terminal_.Bell(); }

  bool PeekEvent(InputEvent& event) override;
  bool ReadEvent(InputEvent& event, int32_t timeoutMs) override;
  bool WaitInput(int32_t timeoutMs) override;
  void CancelWait() override { terminal_.CancelWait(); }
  int32_t MillisecondsUntilNextFrame() const override {
    return terminal_.MillisecondsUntilNextFrame();
  }
  bool KeyboardGone() override;
  bool InputIsTerminal() const override { return terminal_.InputIsTerminal(); }
  bool OutputIsTerminal() const override { return terminal_.OutputIsTerminal(); }
  void SetMouseReporting(bool on) override { terminal_.SetMouseReporting(on); }

  void Restore() override { terminal_.Restore(); }
  bool RepaintPending() const override { return terminal_.RepaintPending(); }
  int OutputError() const override { return terminal_.OutputError(); }

 private:
  // An input call answered: `front` is the event it showed or took (nullptr: none),
  // `taken` whether it took it.
  void Answered(const InputEvent* front, bool taken);

  RecordingWriter& writer_;
  Terminal& terminal_;
  std::mutex mutex_;
  InputText text_;
  std::deque<InputEvent> shown_;  // events the program was shown and has not taken
  uint64_t calls_ = 0;            // input calls since the last event came
  uint64_t keyboardThere_ = 0;    // KeyboardGone calls that answered no
  bool keyboardGone_ = false;
};

}  // namespace device
