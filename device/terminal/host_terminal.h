#pragma once
// The host terminal: a Terminal on a pair of descriptors (standard input and output in a
// program, a pseudo-terminal or a pipe in a test).
//
// When the input is a terminal it is put in raw mode with TCSANOW (keys typed before the
// program started are kept), with ISIG left on so that Ctrl+C, Ctrl+\ and the terminal's
// suspend character (Ctrl+Z, which stops the program as SIGTSTP does) still raise their
// signals, and without O_NONBLOCK: the descriptor is shared with the shell, so reads wait in
// poll. When the input is not a terminal its bytes are decoded as keys all the same; at its
// end, a wait for input waits without end (or until cancelled or timed out).
//
// When the output is a terminal, frames go out as they are presented; no alternate screen is
// used, so the final picture stays. When it is not, nothing is sent while the program runs
// and Restore writes the final screen as plain text lines.
//
// A terminal that is gone (a write fails with EIO, the input hangs up) ends the program as a
// hang-up does: SIGHUP is raised once, and nothing more is sent. Its own descriptors never
// take 0, 1 or 2, so a program started with a standard descriptor closed does not write
// into them. A closed input is no keyboard: it is never waited on (KeyboardGone says so).
//
// Only the terminal's foreground job uses it. In the background (started with `&`, or after
// `bg`) the program neither reads the terminal, nor changes its modes, nor draws; it looks
// now and then whether it has the foreground again (and at once on SIGCONT), then takes the
// terminal and repaints everything. A read the terminal refuses is this, not a hang-up.
//
// Frames go out through a non-blocking descriptor of the terminal's own: what the terminal
// does not take at once is sent later, and until it is out no new frame is made, so changes
// made meanwhile merge into the next frame instead of queuing behind it. On the way out
// (Restore, Suspend) the wait for a terminal that takes nothing is bounded.
//
// Where input and output are the same terminal, frames also wait for the terminal to show
// the ones before (FrameAnswers): the buffers between the program and a terminal that reads
// slowly take far more than a frame, so without it the screen falls ever further behind.
// The answers are read with the keys (by the screen side too, when no thread waits for
// keys) and are never keys; the way out waits briefly for those still to come, so that they
// do not reach the shell.

#include <termios.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "device/pacing/frame_answers.h"
#include "device/terminal/key_decoder.h"
#include "device/terminal/presenter.h"
#include "device/terminal/terminal.h"

namespace device {

class HostTerminal final : public Terminal {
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
  // mode on the input when it is a terminal.
  HostTerminal(int inputFd, int outputFd);
  ~HostTerminal() override;

  CellScreen& Screen() override { return screen_; }
  void Refresh() override;
  void Flush() override;
  void Bell() override;

  bool PeekEvent(InputEvent& event) override;
  bool ReadEvent(InputEvent& event, int32_t timeoutMs) override;
  bool WaitInput(int32_t timeoutMs) override;
  void CancelWait() override;
  void SetMouseReporting(bool on) override;

  void Restore() override;
  int OutputError() const override { return outputError_.load(); }
  // A repaint, the rest of a frame the terminal has not taken yet, or changes that wait for
  // the terminal to show the frames before.
  bool RepaintPending() const override {
    return RepaintDue() || outputPending_.load() || heldBack_.load();
  }
  bool KeyboardGone() override;

  // Job control, from the signal handlers: Suspend gives the terminal back as Restore does
  // (but for good only until Resume); Resume, in the foreground, enters raw mode again and
  // repaints everything, and in the background leaves the terminal alone.
  // NoteSizeChange makes the next frame read the terminal's size and repaint what shows.
  void Suspend();
  void Resume();
  void NoteSizeChange() { sizeChanged_.store(true); }

  bool InputIsTerminal() const override { return inputIsTty_; }
  bool OutputIsTerminal() const override { return outputIsTty_; }
  // Bytes written to the output so far.
  uint64_t BytesWritten() const { return bytesWritten_.load(); }
  uint64_t FramesWritten() const { return presenter_.FrameCount(); }
  // Frames the terminal has not answered yet.
  int FramesUnanswered() const { return answers_.Unanswered(); }

 private:
  void PresentLocked(bool ring);
  // Writes all of `bytes`, waiting as long as it takes (output that is no terminal).
  void WriteAll(const std::string& bytes);
  // Sends what the terminal has not taken of frame_, without waiting; true once all is out.
  bool SendPending();
  // Writes `size` bytes to the terminal, waiting while it takes them; false when it took
  // nothing for kStallMs (it is not being read) or failed.
  bool WriteBounded(const char* data, size_t size);
  void NoteWriteError(int error);
  // Whether this process's group is the terminal's foreground job (true when that cannot be
  // told: no terminal, or one that is not the process's controlling terminal).
  bool InForeground() const;
  // While the terminal is left alone: takes it again if the foreground came back.
  void LookForForeground();
  // The bytes that give the terminal back into restore_: the final frame, mouse off, SGR
  // reset, autowrap and cursor on; on an abnormal end the cursor below what shows.
  void PrepareGiveBack(bool belowContent);
  // Gives the terminal back (the rest of the last frame, the give-back bytes, the saved
  // modes), waiting a bounded time for a terminal that is not read.
  void GiveBack(bool belowContent);
  void ReadVisibleSize();
  bool RepaintDue() const { return sizeChanged_.load() || repaint_.load(); }
  // The terminal is gone: raises the hang-up once.
  void HangUp();
  // Reads what the input has (waiting up to timeoutMs) into the decoder; false when the
  // wait was cancelled (only a `cancellable` read looks at CancelWait).
  // With `flushing`, also wakes when the terminal can take more of a pending frame.
  bool FillDecoder(int32_t timeoutMs, bool flushing, bool cancellable = true);
  // From the screen side: reads what the input has, unless a thread waits for keys (and
  // reads the answers itself).
  void ReadAnswersNow();
  // On the way out: reads the answers still to come, for a bounded time.
  void AwaitAnswers();
  // Waits for an event; with `flushing`, a repaint that falls due meanwhile is presented.
  bool WaitForEvent(int32_t timeoutMs, bool flushing = false);

  int inputFd_;
  int readFd_;  // the input, non-blocking where it is a terminal
  int outputFd_;
  int writeFd_;    // the output, non-blocking where it is a terminal
  int controlFd_;  // the terminal whose foreground job is looked at; -1 without one
  bool inputIsTty_ = false;
  bool outputIsTty_ = false;
  termios savedTermios_{};
  bool modesSaved_ = false;
  termios rawTermios_{};
  std::atomic<bool> rawOn_{false};
  int wakePipe_[2] = {-1, -1};
  bool inputEnded_ = false;
  bool asksForAnswers_ = false;  // input and output are the same terminal
  FrameAnswers answers_;
  uint64_t answersCounted_ = 0;  // the decoder's answers that answers_ has seen
  bool endedNow_ = false;        // the input ended during the current wait

  CellScreen screen_;
  Presenter presenter_;
  std::string frame_;  // the frame being sent; frameSent_ bytes of it are out
  size_t frameSent_ = 0;
  std::atomic<bool> outputPending_{false};
  std::atomic<bool> heldBack_{false};  // changes wait for the terminal's answers
  std::atomic<uint64_t> lastForegroundLookNs_{0};
  std::string restore_;
  uint64_t initialVersion_ = 0;
  uint64_t presentedVersion_ = 0;
  uint64_t lastFrameNs_ = 0;
  bool setUp_ = false;
  bool firstPauseSeen_ = false;  // a Refresh came, and the first frame was held back
  bool mouseReporting_ = false;
  std::atomic<bool> presenting_{false};
  std::atomic<bool> restored_{false};
  std::atomic<bool> suspended_{false};
  std::atomic<bool> sizeChanged_{false};
  std::atomic<bool> repaint_{false};
  std::atomic<bool> hungUp_{false};
  std::atomic<int> outputError_{0};
  std::atomic<uint64_t> bytesWritten_{0};
  // Held while the screen side presents or writes; see ScreenLock in the .cpp.
  std::mutex screenMutex_;

  KeyDecoder decoder_;
  KeyDecoder wayOutDecoder_;  // for the answers on the way out, when the input is held
  std::mutex inputMutex_;
};

}  // namespace device
