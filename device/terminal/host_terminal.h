#pragma once
// The host terminal: the cell screen of the console programs on a terminal (standard input
// and output in a program, a pseudo-terminal or a pipe in a test), through the terminal's one
// owner (terminal_owner.h), which keeps its descriptors, modes, foreground, stops, continues,
// resizes and answers. Ctrl+C, Ctrl+\ and Ctrl+Z (the terminal's suspend character) stay
// signals.
//
// When the output is a terminal, frames go out as they are presented; no alternate screen is
// used, so the final picture stays. When it is not, nothing is sent while the program runs
// and the way out writes the final screen as plain text lines. A terminal smaller than the
// screen (never less than 80 x 25) shows one line with both sizes instead. The first frame
// asks for an answer right after its set-up: a terminal that answers shows it then, however
// long the rest of that first screen takes over a slow link.

#include <atomic>
#include <cstdint>
#include <string>

#include "device/terminal/presenter.h"
#include "device/terminal/terminal.h"
#include "device/terminal/terminal_owner.h"

namespace device {

class HostTerminal final : public Terminal, private TerminalUser {
 public:
  // Shortest time between two frames of Refresh (about 60 frames a second). The first
  // Refresh sends nothing: the first frame goes out whole at the next one, or at a Flush.
  static constexpr uint64_t kFrameIntervalNs = 16'666'667;
  int32_t MillisecondsUntilNextFrame() const override;
  // The smallest screen: a terminal that is smaller shows a line that asks for more room
  // while it is, and the whole screen once it is large enough.
  static constexpr int kMinColumns = 80;
  static constexpr int kMinRows = 25;

  // Reads the size from the output (80 x 25 when it has none, and at least that), enters raw
  // mode on the input when it is a terminal. `ofTheProcess`: the process's own terminal,
  // whose way out, stops and resizes reach it (attached before raw mode is entered).
  // `columns` and `rows`, when not 0, give the screen's size whatever the terminal's (a
  // replay's screen is the recorded one's).
  HostTerminal(int inputFd, int outputFd, bool ofTheProcess = false, int columns = 0, int rows = 0);
  ~HostTerminal() override;

  CellScreen& Screen() override { return screen_; }
  void Refresh() override;
  void Flush() override;
  void Bell() override;

  bool PeekEvent(InputEvent& event) override;
  bool ReadEvent(InputEvent& event, int32_t timeoutMs) override;
  bool WaitInput(int32_t timeoutMs) override;
  void CancelWait() override { owner_.CancelWait(); }
  void SetMouseReporting(bool on) override;

  void Restore() override;
  int OutputError() const override { return owner_.OutputError(); }
  // A repaint, the rest of a frame the terminal has not taken yet, or changes that wait for
  // the terminal to show the frames before.
  bool RepaintPending() const override {
    return RepaintDue() || owner_.OutputPending() || heldBack_.load();
  }
  bool KeyboardGone() override;

  // Job control, as the signal handlers do it: Suspend gives the terminal back as Restore
  // does (but for good only until Resume); Resume, in the foreground, enters raw mode again
  // and repaints everything, and in the background leaves the terminal alone.
  // NoteSizeChange makes the next frame read the terminal's size and repaint what shows.
  void Suspend() { owner_.Suspend(); }
  void Resume() { owner_.Resume(); }
  void NoteSizeChange() { owner_.NoteSizeChange(); }

  bool InputIsTerminal() const override { return owner_.InputIsTerminal(); }
  bool OutputIsTerminal() const override { return owner_.OutputIsTerminal(); }
  // Bytes written to the output so far.
  uint64_t BytesWritten() const { return owner_.BytesWritten(); }
  uint64_t FramesWritten() const { return presenter_.FrameCount(); }
  // Answers to the requests sent that have not come yet.
  uint64_t AnswersToCome() const { return owner_.AnswersToCome(); }

 private:
  // TerminalUser: what the owner asks on the way out and after the terminal's life changed.
  void AppendGiveBack(std::string& out, bool belowContent, bool frameCutOff) override;
  void AppendFinalText(std::string& out) override;
  void TerminalRetaken() override { repaint_.store(true); }
  void TerminalResized() override { sizeChanged_.store(true); }

  void PresentLocked(bool ring);
  void ReadVisibleSize();
  bool RepaintDue() const { return sizeChanged_.load() || repaint_.load(); }
  // Waits for an event; with `flushing`, a repaint that falls due meanwhile is presented.
  bool WaitForEvent(int32_t timeoutMs, bool flushing = false);

  TerminalOwner owner_;
  CellScreen screen_;
  Presenter presenter_;
  std::atomic<bool> heldBack_{false};  // changes wait for the terminal's answers
  uint64_t initialVersion_ = 0;
  uint64_t presentedVersion_ = 0;
  uint64_t lastFrameNs_ = 0;
  bool setUp_ = false;
  bool firstPauseSeen_ = false;  // a Refresh came, and the first frame was held back
  bool mouseReporting_ = false;
  std::atomic<bool> sizeChanged_{false};
  std::atomic<bool> repaint_{false};
};

}  // namespace device
