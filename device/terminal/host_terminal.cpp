#include "device/terminal/host_terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>

#include "device/clock/clock.h"
#include "device/process/process.h"
#include "device/recording/program_session.h"
#include "device/seam/device_slot.h"
#include "device/terminal/terminal_player.h"
#include "device/terminal/terminal_recorder.h"

namespace device {
namespace {

constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";

}  // namespace

HostTerminal::HostTerminal(int inputFd, int outputFd, bool ofTheProcess, int screenColumns,
                           int screenRows)
    : owner_(inputFd, outputFd, SignalKeys::AsSignals) {
  winsize size{};
  int columns = 80;
  int rows = 25;
  if (ioctl(outputFd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    columns = size.ws_col;
    rows = size.ws_row;
  }
  // Never smaller than the PC's text screen; a smaller terminal is asked for more room.
  if (screenColumns > 0 && screenRows > 0) {
    screen_.Resize(screenColumns, screenRows);
  } else {
    screen_.Resize(std::max(columns, kMinColumns), std::max(rows, kMinRows));
  }
  presenter_.SetVisibleSize(columns, rows);
  initialVersion_ = screen_.Version();
  presentedVersion_ = initialVersion_;
  // Room for a full repaint, so that presenting on the way out (perhaps from a signal
  // handler) does not allocate.
  owner_.SetUser(
      this,
      static_cast<size_t>(screen_.Columns()) * static_cast<size_t>(screen_.Rows()) * 24 + 256);
  if (ofTheProcess) owner_.AttachToProcess();
  owner_.TakeTerminal();
}

HostTerminal::~HostTerminal() {
  Restore();
}

bool HostTerminal::KeyboardGone() {
  return owner_.KeyboardGone(NowMilliseconds());
}

void HostTerminal::ReadVisibleSize() {
  winsize size{};
  if (ioctl(owner_.OutputDescriptor(), TIOCGWINSZ, &size) == 0 && size.ws_col > 0 &&
      size.ws_row > 0) {
    presenter_.SetVisibleSize(size.ws_col, size.ws_row);
  }
  presenter_.Invalidate();  // what the terminal kept through the change is not known
}

void HostTerminal::PresentLocked(bool ring) {
  const uint64_t now = NowMilliseconds();
  if (!owner_.MayStartFrame(now)) {
    // The terminal has not taken the last frame, or not shown the frames before: what
    // changed since waits for the next frame.
    heldBack_.store(!owner_.OutputPending());
    if (ring) owner_.Send("\a");
    return;
  }
  heldBack_.store(false);
  std::string& frame = owner_.Frame();
  bool repaint = false;
  if (sizeChanged_.exchange(false)) {
    ReadVisibleSize();
    repaint = true;
  }
  if (repaint_.exchange(false)) {
    presenter_.Invalidate();
    setUp_ = false;
    repaint = true;
  }
  if (!setUp_) {
    Presenter::AppendSetup(frame);
    if (mouseReporting_) frame += kMouseOn;
    owner_.AskHere(now);
    setUp_ = true;
  }
  // A repaint clears the terminal first: after a resize or a resume, what lies beyond the
  // screen is not the program's.
  if (!presenter_.Fits(screen_)) {
    presenter_.AppendTooSmall(screen_, frame);
    presentedVersion_ = screen_.Version();
  } else if (repaint || screen_.Version() != presentedVersion_) {
    if (repaint) presenter_.AppendClear(frame);
    presenter_.AppendFrame(screen_, frame);
    presentedVersion_ = screen_.Version();
  }
  lastFrameNs_ = NowNanoseconds();
  firstPauseSeen_ = true;  // a frame went out: pauses from now on send
  owner_.EndFrame(now, ring ? "\a" : "");
}

// Each of these looks at the owner again under the lock: a way out on another thread may have
// run between the first look and the lock, and nothing goes out after it. In the background
// nothing is drawn; the screen is repainted whole once the foreground comes back.
void HostTerminal::Refresh() {
  if (!owner_.Drawing() && !owner_.LeftAlone()) return;
  owner_.LookForForeground(NowNanoseconds());
  TerminalOwner::OutputLock lock(owner_);
  if (!owner_.Drawing()) return;
  if (screen_.Version() == presentedVersion_ && !RepaintPending()) return;
  // A program's first pause usually comes before the first pass of its loop has drawn the
  // rest of its first screen: that pause sends nothing, the next one the whole screen.
  if (!firstPauseSeen_) {
    firstPauseSeen_ = true;
    return;
  }
  if (setUp_ && NowNanoseconds() - lastFrameNs_ < kFrameIntervalNs) return;
  PresentLocked(false);
}

int32_t HostTerminal::MillisecondsUntilNextFrame() const {
  // The first screen, held back by the first pause, goes out at the next one without delay.
  if (!setUp_ && firstPauseSeen_ && owner_.Drawing() && screen_.Version() != presentedVersion_) {
    return 0;
  }
  const uint64_t since = NowNanoseconds() - lastFrameNs_;
  if (since >= kFrameIntervalNs) return kFrameMilliseconds;
  return static_cast<int32_t>((kFrameIntervalNs - since + 999'999) / 1'000'000);
}

void HostTerminal::Flush() {
  if (!owner_.Drawing() && !owner_.LeftAlone()) return;
  owner_.LookForForeground(NowNanoseconds());
  TerminalOwner::OutputLock lock(owner_);
  if (!owner_.Drawing()) return;
  if (screen_.Version() == presentedVersion_ && !RepaintPending()) return;
  PresentLocked(false);
}

void HostTerminal::Bell() {
  TerminalOwner::OutputLock lock(owner_);
  if (!owner_.Drawing()) return;
  PresentLocked(true);
}

void HostTerminal::SetMouseReporting(bool on) {
  TerminalOwner::OutputLock lock(owner_);
  if (on == mouseReporting_ || owner_.GivenBack()) return;
  mouseReporting_ = on;
  // Left alone, the terminal gets it with the set-up of the repaint that takes it again.
  if (owner_.Drawing()) owner_.Send(on ? kMouseOn : kMouseOff);
}

void HostTerminal::AppendGiveBack(std::string& out, bool belowContent, bool frameCutOff) {
  heldBack_.store(false);  // the give-back brings the final screen
  const bool drawn = setUp_ || screen_.Version() != initialVersion_;
  if (drawn) {
    if (frameCutOff) presenter_.Invalidate();  // what it sent of the screen is not known
    if (!setUp_) Presenter::AppendSetup(out);
    presenter_.AppendFrame(screen_, out);
  }
  if (mouseReporting_) out += kMouseOff;
  if (drawn) {
    Presenter::AppendRestore(screen_, out);
    if (belowContent) Presenter::AppendLineBelowContent(screen_, out);
  }
}

void HostTerminal::AppendFinalText(std::string& out) {
  if (screen_.Version() != initialVersion_) AppendScreenAsPlainText(screen_, out);
}

void HostTerminal::Restore() {
  owner_.GiveBack(IsAbnormalEnd());
}

bool HostTerminal::WaitForEvent(int32_t timeoutMs, bool flushing) {
  // In nanoseconds: a wait cut short by a whole millisecond of rounding would end just
  // before a frame falls due, and wake the program again for what is left of it.
  const uint64_t start = NowNanoseconds();
  const uint64_t timeoutNs = static_cast<uint64_t>(timeoutMs < 0 ? 0 : timeoutMs) * 1'000'000u;
  KeyDecoder& decoder = owner_.Decoder();
  bool looked = false;
  for (;;) {
    // A resize or a resume while the caller waits for a key is shown without the key, and
    // so is the rest of a frame the terminal takes meanwhile.
    if (flushing && RepaintPending()) Flush();
    uint64_t now = NowMilliseconds();
    InputEvent event;
    if (decoder.Peek(event, now)) return true;
    int32_t wait = -1;
    if (timeoutMs >= 0) {
      const uint64_t elapsed = NowNanoseconds() - start;
      if (looked && elapsed >= timeoutNs) return false;
      wait = elapsed >= timeoutNs
                 ? 0
                 : static_cast<int32_t>((timeoutNs - elapsed + 999'999u) / 1'000'000u);
    }
    int32_t escape = decoder.MillisecondsUntilTimeout(now);
    if (escape >= 0 && (wait < 0 || escape < wait)) wait = escape;
    // Changes held back for an answer that may be lost go out when it counts as lost.
    int32_t lost = flushing && heldBack_.load() ? owner_.Answers().MillisecondsUntilLost(now) : -1;
    if (lost >= 0 && (wait < 0 || lost < wait)) wait = lost;
    if (!owner_.FillDecoder(wait, flushing)) return false;
    looked = true;
    // The input ended during this wait: the wait ends with what it brought, so that the
    // caller learns that nothing more comes; later waits wait as asked.
    if (owner_.InputEndedNow() && !decoder.Peek(event, NowMilliseconds())) return false;
  }
}

bool HostTerminal::PeekEvent(InputEvent& event) {
  std::lock_guard<std::mutex> lock(owner_.InputMutex());
  return WaitForEvent(0) && owner_.Decoder().Peek(event, NowMilliseconds());
}

bool HostTerminal::ReadEvent(InputEvent& event, int32_t timeoutMs) {
  if (timeoutMs != 0) Flush();
  std::lock_guard<std::mutex> lock(owner_.InputMutex());
  return WaitForEvent(timeoutMs, timeoutMs != 0) && owner_.Decoder().Next(event, NowMilliseconds());
}

bool HostTerminal::WaitInput(int32_t timeoutMs) {
  std::lock_guard<std::mutex> lock(owner_.InputMutex());
  return WaitForEvent(timeoutMs);
}

// --- The current terminal ---

namespace {

// Keys come from the controlling terminal when standard input is not one but the output
// is, as with `tickview </dev/null`.
int KeyInput() {
  if (isatty(STDIN_FILENO) == 1 || isatty(STDOUT_FILENO) != 1) return STDIN_FILENO;
  const int tty = OpenControllingTerminal();
  return tty >= 0 ? tty : STDIN_FILENO;
}

// The process's terminal, with the recorder in front of it or the player instead of its
// input when the program's input is recorded or replayed.
Terminal* MakeHostTerminal() {
  if (Recording* replay = ProgramReplay()) {
    return new TerminalPlayer(*replay, [](int columns, int rows) {
      return new HostTerminal(KeyInput(), STDOUT_FILENO, true, columns, rows);
    });
  }
  Terminal* host = new HostTerminal(KeyInput(), STDOUT_FILENO, true);
  if (RecordingWriter* writer = ProgramRecording()) return new TerminalRecorder(*writer, *host);
  return host;
}

DeviceSlot<Terminal> terminalSlot(MakeHostTerminal);

}  // namespace

Terminal& CurrentTerminal() {
  return terminalSlot.Current();
}

Terminal* TerminalInUse() {
  return terminalSlot.InUse();
}

void InstallTerminal(Terminal* terminal) {
  terminalSlot.Install(terminal);
}

void RestoreHostTerminal() {
  if (Terminal* host = terminalSlot.HostIfMade()) host->Restore();
}

}  // namespace device
