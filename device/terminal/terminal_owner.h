#pragma once
// The one owner of a terminal a program draws on: the process's controlling terminal, or a
// pseudo-terminal or pipes in a test. Both the cell screen of the console programs
// (HostTerminal) and the page shown in a terminal (TerminalDisplay) draw through it: what they
// draw is theirs, the terminal's life is here, once.
//
// Descriptors. Input and output are descriptors of the owner's own above 2 (a program started
// with a standard descriptor closed never writes into another file), non-blocking where they
// are a terminal, without changing the shell's. A closed input is no keyboard: it is never
// waited on (KeyboardGone says so).
//
// Modes. An input that is a terminal is put in raw mode with TCSANOW (keys typed before the
// program started are kept). With SignalKeys::AsSignals, Ctrl+C, Ctrl+\ and the suspend
// character (Ctrl+Z) still raise their signals; with AsKeys they are keys, as in a window.
//
// Output. A frame is built in Frame() under the OutputLock and goes out through the
// non-blocking descriptor: what the terminal does not take at once is sent later, and until
// it is out no new frame starts, so changes made meanwhile merge into the next frame instead
// of queuing behind it. Where input and output are the same terminal, frames also wait for the
// terminal to show the ones before (FrameAnswers): a request for the primary device
// attributes goes out with the frames that should ask, and the answers are read with the keys
// (by the screen side too, when no thread waits for keys) and are never keys. An output that
// is no terminal gets nothing while the program runs; the way out writes the user's final
// text there. A terminal that is gone (a write fails with EIO, the input hangs up) ends the
// program as a hang-up does: SIGHUP is raised once, and nothing more is sent.
//
// Foreground. Only the terminal's foreground job uses it. In the background (started with `&`,
// or after `bg`) the program neither reads the terminal, nor changes its modes, nor draws; it
// looks now and then whether it has the foreground again (and at once on SIGCONT), then takes
// the terminal, and its user draws everything anew. A read the terminal refuses is this, not a
// hang-up.
//
// The way out. GiveBack (every way out, and a stop) sends the rest of the last frame, then the
// user's give-back bytes, then reads the answers still to come, so that they do not reach the
// shell, then restores the saved modes; each step is bounded, so a terminal that nobody reads
// never holds the program, and nothing of it allocates or waits for a lock without end: it
// runs in signal handlers.

#include <termios.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "device/pacing/frame_answers.h"
#include "device/terminal/key_decoder.h"

namespace device {

// What draws on the terminal, as its owner calls it.
class TerminalUser {
 public:
  // Appends what gives the terminal back to `out` (which has room reserved: nothing here may
  // allocate, it runs in signal handlers): the final picture, modes off, colours reset.
  // `belowContent`: the end is abnormal or a stop, and the shell's text goes below what shows.
  // `frameCutOff`: a frame was being built when this came; what the terminal shows of it is
  // not known.
  virtual void AppendGiveBack(std::string& out, bool belowContent, bool frameCutOff) = 0;
  // For an output that is no terminal: the final text to write to it on the way out.
  virtual void AppendFinalText(std::string&) {}
  // The terminal is the program's again after it was left alone: the next frame sets it up
  // and draws everything. Runs in a signal handler.
  virtual void TerminalRetaken() = 0;
  // The terminal's size changed. Runs in a signal handler.
  virtual void TerminalResized() = 0;

 protected:
  ~TerminalUser() = default;
};

enum class SignalKeys : uint8_t {
  AsSignals,  // Ctrl+C, Ctrl+\ and Ctrl+Z raise SIGINT, SIGQUIT and SIGTSTP
  AsKeys,     // they are keys
};

// The controlling terminal opened for reading and writing, on a descriptor above 2; -1 when
// the process has none.
int OpenControllingTerminal();

class TerminalOwner {
 public:
  // How long the way out waits for a terminal that takes nothing; twice this (the rest of a
  // frame, then the give-back) and a report stay within a second.
  static constexpr int kStallMs = 300;
  // How often a program that was left in the background looks whether it has the foreground.
  static constexpr uint64_t kForegroundLookNs = 100'000'000;

  // Takes descriptors of its own on `inputFd` and `outputFd` and saves the input's modes; the
  // terminal is taken (raw mode) by TakeTerminal.
  TerminalOwner(int inputFd, int outputFd, SignalKeys keys);
  ~TerminalOwner();
  TerminalOwner(const TerminalOwner&) = delete;
  TerminalOwner& operator=(const TerminalOwner&) = delete;

  // The one that draws; set before anything is drawn. `giveBackBytes`: the most its
  // give-back appends, reserved now.
  void SetUser(TerminalUser* user, size_t giveBackBytes);
  // For the process's own terminals: the way out (shutdown hooks, exit), stops, continues and
  // size changes reach this owner. Done before the terminal is taken, so that a signal that
  // comes at any time after finds the terminal given back.
  void AttachToProcess();
  // Enters raw mode, in the foreground; in the background the terminal is left alone until
  // the foreground comes.
  void TakeTerminal();

  bool InputIsTerminal() const { return inputIsTty_; }
  bool OutputIsTerminal() const { return outputIsTty_; }
  // Input and output are the same terminal: what is asked of it is answered on the input.
  bool AsksForAnswers() const { return asksForAnswers_; }
  int OutputDescriptor() const { return outputFd_; }

  // --- Output ---
  // Held by whoever builds or sends a frame. A way out in a signal handler that interrupted
  // the thread holding it goes on without it.
  class OutputLock {
   public:
    explicit OutputLock(TerminalOwner& owner);
    ~OutputLock();
    OutputLock(const OutputLock&) = delete;
    OutputLock& operator=(const OutputLock&) = delete;

   private:
    std::mutex& mutex_;
  };
  // Whether frames may be drawn at all: the terminal is not given back, not left alone.
  bool Drawing() const { return outputIsTty_ && !restored_.load() && !suspended_.load(); }
  // Sends what the terminal has not taken of the last frame, without waiting; true once all
  // of it is out.
  bool SendPending();
  // Whether a new frame may start now: the last one is out and the terminal has shown the
  // ones before (the answers that came are read first). Under the OutputLock.
  bool MayStartFrame(uint64_t nowMs);
  // The frame being built; EndFrame sends it. Under the OutputLock.
  std::string& Frame();
  // Ends the frame: a request for an answer after it where it should ask (or `mustAsk`), then
  // `trailer` (a bell), then out. Answers whether it asked.
  bool EndFrame(uint64_t nowMs, std::string_view trailer = {}, bool mustAsk = false);
  // Adds a request for an answer to the frame being built, where the terminal answers: after
  // the set-up of a first frame, so that the terminal shows early that it answers, however
  // long the rest of that frame takes on its way. It holds no frame back.
  void AskHere(uint64_t nowMs);
  // Sends `bytes` after what is still on its way (a bell, mouse reports on or off), without
  // a request.
  void Send(std::string_view bytes);
  // Sends questions and a request for an answer after them, which the terminal answers once
  // it has answered them all; it holds no frame back.
  void Ask(std::string_view questions, uint64_t nowMs);
  // The rest of a frame is still on its way.
  bool OutputPending() const { return outputPending_.load(); }
  // Writes all of `bytes` to an output that is no terminal, waiting as long as it takes.
  void WriteAll(const std::string& bytes);

  // --- Input ---
  std::mutex& InputMutex() { return inputMutex_; }
  // The decoder of what the terminal sends; under the InputMutex.
  KeyDecoder& Decoder() { return decoder_; }
  // Reads what the input has (waiting up to timeoutMs) into the decoder; false when the wait
  // was cancelled (only a `cancellable` read looks at CancelWait). With `flushing`, also wakes
  // when the terminal can take more of a pending frame. Under the InputMutex.
  bool FillDecoder(int32_t timeoutMs, bool flushing, bool cancellable = true);
  // The input ended during the last FillDecoder (asked once: the next call says false).
  bool InputEndedNow();
  // From the screen side: reads what the input has, unless a thread waits for keys (and reads
  // the answers itself).
  void ReadAnswersNow();
  // Wakes a thread blocked in FillDecoder, which then answers false.
  void CancelWait();
  // Whether no key can come any more: the input is closed, at its end or hung up, and every
  // event it brought was taken.
  bool KeyboardGone(uint64_t nowMs);

  // --- Answers ---
  FrameAnswers& Answers() { return answers_; }
  uint64_t AnswersToCome() const { return answers_.AnswersToCome(); }

  // --- Life ---
  // Gives the terminal back for good (every way out); safe from a signal handler, once.
  void GiveBack(bool belowContent);
  // Gives the terminal back until TakeTerminal (a display closed, a look at the terminal
  // before the choice of a display): as the way out does, the answers still to come read.
  void Release();
  // A stop: gives the terminal back until Resume.
  void Suspend();
  // A continue: in the foreground, takes the terminal again and tells the user; in the
  // background leaves it alone.
  void Resume();
  void NoteSizeChange();
  // While the terminal is left alone: takes it again once the foreground came back.
  void LookForForeground(uint64_t nowNs);
  bool GivenBack() const { return restored_.load(); }
  bool LeftAlone() const { return suspended_.load(); }

  // The errno of the first write that failed; 0 while every write went out.
  int OutputError() const { return outputError_.load(); }
  uint64_t BytesWritten() const { return bytesWritten_.load(); }

 private:
  // Writes `size` bytes to the terminal, waiting while it takes them; false when it took
  // nothing for kStallMs (it is not being read) or failed.
  bool WriteBounded(const char* data, size_t size);
  // Writes all of `data` to `fd`; false when nothing was taken for `stallMs` (-1: no bound)
  // or the write failed.
  bool Write(int fd, const char* data, size_t size, int stallMs);
  void NoteWriteError(int error);
  void HangUp();
  bool InForeground() const;
  void EnterRawMode();
  void LeaveRawMode();
  // Gives the terminal back (the rest of the last frame, the user's bytes, the answers still
  // to come, the saved modes), bounded; `forGood` for the way out, else a stop.
  void GiveBackNow(bool belowContent);
  void AwaitAnswers();

  TerminalUser* user_ = nullptr;
  int inputFd_;
  int readFd_;  // the input, non-blocking where it is a terminal
  int outputFd_;
  int writeFd_;    // the output, non-blocking where it is a terminal
  int controlFd_;  // the terminal whose foreground job is looked at; -1 without one
  bool inputIsTty_ = false;
  bool outputIsTty_ = false;
  bool asksForAnswers_ = false;
  termios savedTermios_{};
  termios rawTermios_{};
  bool modesSaved_ = false;
  std::atomic<bool> rawOn_{false};
  int wakePipe_[2] = {-1, -1};

  std::mutex outputMutex_;
  std::string frame_;  // the frame being sent; frameSent_ bytes of it are out
  size_t frameSent_ = 0;
  std::string giveBack_;
  std::atomic<bool> building_{false};  // a frame is being built in frame_
  std::atomic<bool> outputPending_{false};

  std::mutex inputMutex_;
  KeyDecoder decoder_;
  KeyDecoder wayOutDecoder_;  // for the answers on the way out, when the input is held
  bool inputEnded_ = false;
  bool endedNow_ = false;
  uint64_t answersCounted_ = 0;  // the decoder's answers that answers_ has seen
  FrameAnswers answers_;

  std::atomic<bool> restored_{false};
  std::atomic<bool> suspended_{false};
  std::atomic<bool> taken_{false};  // TakeTerminal came, and no Release after it
  std::atomic<bool> hungUp_{false};
  std::atomic<uint64_t> lastForegroundLookNs_{0};
  std::atomic<int> outputError_{0};
  std::atomic<uint64_t> bytesWritten_{0};
};

}  // namespace device
