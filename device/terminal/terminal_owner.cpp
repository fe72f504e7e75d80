#include "device/terminal/terminal_owner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "device/clock/clock.h"
#include "device/process/job_control.h"
#include "device/process/process.h"

namespace device {
namespace {

// The decoder's timeouts and the frame pacing run on the clock device, so that a fake clock
// reaches them; the way out runs on real time, bounded whatever clock the program runs on.

uint64_t RealMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000u +
         static_cast<uint64_t>(now.tv_nsec) / 1'000'000u;
}

// Set while this thread holds an output lock: a way out from a signal handler that
// interrupted this thread must not wait for it.
thread_local bool outputLockHeldHere = false;

// How long a way out waits for another thread to finish the frame it is building.
constexpr int kGiveBackWaitForFrameMs = 250;

// try_lock again every millisecond (nanosleep is safe in a signal handler).
bool TryLockFor(std::mutex& mutex, int milliseconds) {
  for (int waited = 0;; ++waited) {
    if (mutex.try_lock()) return true;
    if (waited == milliseconds) return false;
    timespec pause{0, 1'000'000};
    nanosleep(&pause, nullptr);
  }
}

// The descriptor moved to 3 or above; a descriptor of the program's own at 0, 1 or 2 would
// take the place of a standard one that was closed.
int AboveStandard(int fd) {
  if (fd < 0 || fd > STDERR_FILENO) return fd;
  int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  close(fd);
  return moved;
}

// A descriptor of the program's own on the terminal behind `fd`, non-blocking without
// changing the shell's (`access`: O_RDONLY or O_WRONLY); `fd` itself where none opens.
int NonBlockingDescriptor(int fd, int access) {
  char path[40];
  snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  int own = AboveStandard(open(path, access | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
  return own >= 0 ? own : fd;
}

bool IsOpen(int fd) {
  return fcntl(fd, F_GETFD) != -1;
}

bool SameTerminal(int a, int b) {
  struct stat first {};
  struct stat second {};
  return fstat(a, &first) == 0 && fstat(b, &second) == 0 && S_ISCHR(first.st_mode) &&
         first.st_rdev == second.st_rdev;
}

// The owners attached to the process, for the hooks of the way out and of job control.
constexpr int kMaxAttached = 4;
std::atomic<TerminalOwner*> attached[kMaxAttached] = {};

void GiveBackAttached() {
  for (int i = kMaxAttached - 1; i >= 0; --i) {
    if (TerminalOwner* owner = attached[i].load()) owner->GiveBack(IsAbnormalEnd());
  }
}

void SuspendAttached() {
  for (auto& slot : attached) {
    if (TerminalOwner* owner = slot.load()) owner->Suspend();
  }
}

void ResumeAttached() {
  for (auto& slot : attached) {
    if (TerminalOwner* owner = slot.load()) owner->Resume();
  }
}

void NoteSizeOfAttached() {
  for (auto& slot : attached) {
    if (TerminalOwner* owner = slot.load()) owner->NoteSizeChange();
  }
}

}  // namespace

int OpenControllingTerminal() {
  return AboveStandard(open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
}

TerminalOwner::OutputLock::OutputLock(TerminalOwner& owner) : mutex_(owner.outputMutex_) {
  mutex_.lock();
  outputLockHeldHere = true;
}

TerminalOwner::OutputLock::~OutputLock() {
  outputLockHeldHere = false;
  mutex_.unlock();
}

TerminalOwner::TerminalOwner(int inputFd, int outputFd, SignalKeys keys)
    : inputFd_(inputFd), readFd_(inputFd), outputFd_(outputFd), writeFd_(outputFd), controlFd_(-1) {
  inputIsTty_ = isatty(inputFd) == 1;
  outputIsTty_ = isatty(outputFd) == 1;
  if (outputIsTty_) writeFd_ = NonBlockingDescriptor(outputFd, O_WRONLY);
  // Reads never block: a way out in a signal handler may take the bytes a poll announced
  // before the interrupted read gets them.
  if (inputIsTty_) readFd_ = NonBlockingDescriptor(inputFd, O_RDONLY);
  controlFd_ = inputIsTty_ ? inputFd : outputIsTty_ ? outputFd : -1;
  asksForAnswers_ = inputIsTty_ && outputIsTty_ && SameTerminal(inputFd, outputFd);
  if (!IsOpen(inputFd)) {
    inputEnded_ = true;
    decoder_.EndOfInput();
  }
  if (inputIsTty_ && tcgetattr(inputFd, &savedTermios_) == 0) {
    modesSaved_ = true;
    termios raw = savedTermios_;
    raw.c_iflag &=
        ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    if (keys == SignalKeys::AsSignals) {
      raw.c_lflag |= ISIG;
    } else {
      raw.c_lflag &= ~static_cast<tcflag_t>(ISIG);
    }
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    rawTermios_ = raw;
  }
  if (pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe_[0] = wakePipe_[1] = -1;
  for (int& fd : wakePipe_) fd = AboveStandard(fd);
}

void TerminalOwner::SetUser(TerminalUser* user, size_t giveBackBytes) {
  user_ = user;
  // The way out allocates nothing: a frame of that size and the give-back fit already.
  frame_.reserve(giveBackBytes);
  giveBack_.reserve(giveBackBytes);
}

TerminalOwner::~TerminalOwner() {
  GiveBack(false);
  for (auto& slot : attached) {
    TerminalOwner* self = this;
    slot.compare_exchange_strong(self, nullptr);
  }
  for (int fd : wakePipe_) {
    if (fd >= 0) close(fd);
  }
  if (writeFd_ != outputFd_) close(writeFd_);
  if (readFd_ != inputFd_) close(readFd_);
}

void TerminalOwner::AttachToProcess() {
  for (auto& slot : attached) {
    TerminalOwner* none = nullptr;
    if (slot.compare_exchange_strong(none, this)) break;
  }
  static bool hooked = false;
  if (hooked) return;
  hooked = true;
  AddShutdownHook(GiveBackAttached);
  std::atexit(GiveBackAttached);
  OnStopAndContinue(SuspendAttached, ResumeAttached);
  OnWindowSizeChange(NoteSizeOfAttached);
}

void TerminalOwner::TakeTerminal() {
  taken_.store(true);
  // In the background the terminal is the shell's: it is taken once the foreground comes.
  if (!InForeground()) {
    suspended_.store(true);
    return;
  }
  EnterRawMode();
}

void TerminalOwner::EnterRawMode() {
  if (modesSaved_ && tcsetattr(inputFd_, TCSANOW, &rawTermios_) == 0) rawOn_.store(true);
}

void TerminalOwner::LeaveRawMode() {
  if (rawOn_.exchange(false)) tcsetattr(inputFd_, TCSANOW, &savedTermios_);
}

bool TerminalOwner::InForeground() const {
  if (controlFd_ < 0) return true;
  pid_t foreground = tcgetpgrp(controlFd_);
  return foreground < 0 || foreground == getpgrp();
}

void TerminalOwner::LookForForeground(uint64_t nowNs) {
  if (!suspended_.load() || restored_.load()) return;
  if (nowNs - lastForegroundLookNs_.load() < kForegroundLookNs) return;
  lastForegroundLookNs_.store(nowNs);
  if (InForeground()) Resume();
}

void TerminalOwner::HangUp() {
  if (!hungUp_.exchange(true)) raise(SIGHUP);
}

void TerminalOwner::NoteWriteError(int error) {
  int none = 0;
  outputError_.compare_exchange_strong(none, error);
  if (outputIsTty_ && error == EIO) HangUp();
}

void TerminalOwner::WriteAll(const std::string& bytes) {
  Write(outputFd_, bytes.data(), bytes.size(), -1);
}

bool TerminalOwner::SendPending() {
  while (frameSent_ < frame_.size() && !hungUp_.load()) {
    ssize_t n = ::write(writeFd_, frame_.data() + frameSent_, frame_.size() - frameSent_);
    if (n > 0) {
      frameSent_ += static_cast<size_t>(n);
      bytesWritten_.fetch_add(static_cast<uint64_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) break;  // the terminal takes the rest later
    NoteWriteError(n < 0 ? errno : EIO);
    break;
  }
  // A frame that failed, or whose terminal is gone, is not sent again.
  bool done = frameSent_ >= frame_.size() || hungUp_.load() || outputError_.load() != 0;
  if (done) {
    frame_.clear();
    frameSent_ = 0;
  }
  outputPending_.store(!done);
  return done;
}

bool TerminalOwner::WriteBounded(const char* data, size_t size) {
  return Write(writeFd_, data, size, kStallMs);
}

bool TerminalOwner::Write(int fd, const char* data, size_t size, int stallMs) {
  size_t done = 0;
  while (done < size) {
    if (hungUp_.load()) return false;  // the terminal is gone; nothing more can be shown
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      bytesWritten_.fetch_add(static_cast<uint64_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {  // non-blocking: the terminal takes the rest later
      pollfd out{fd, POLLOUT, 0};
      if (poll(&out, 1, stallMs < 0 ? 100 : stallMs) == 0 && stallMs >= 0) return false;
      continue;
    }
    NoteWriteError(n < 0 ? errno : EIO);
    return false;
  }
  return true;
}

bool TerminalOwner::MayStartFrame(uint64_t nowMs) {
  if (!SendPending()) return false;
  if (!asksForAnswers_ || answers_.MaySend(nowMs)) return true;
  ReadAnswersNow();
  return answers_.MaySend(nowMs);
}

std::string& TerminalOwner::Frame() {
  building_.store(true);
  return frame_;
}

bool TerminalOwner::EndFrame(uint64_t nowMs, std::string_view trailer, bool mustAsk) {
  const bool ask = asksForAnswers_ && !frame_.empty() &&
                   (mustAsk || answers_.ShouldAsk(nowMs, frame_.size() - frameSent_));
  if (ask) {
    frame_ += FrameAnswers::kRequest;  // its answer says the terminal has shown the frame
    answers_.Sent(nowMs);
  }
  frame_ += trailer;
  building_.store(false);
  SendPending();
  return ask;
}

void TerminalOwner::AskHere(uint64_t nowMs) {
  if (!asksForAnswers_) return;
  frame_ += FrameAnswers::kRequest;
  answers_.Sent(nowMs, false);
}

void TerminalOwner::Ask(std::string_view questions, uint64_t nowMs) {
  building_.store(true);
  frame_ += questions;
  AskHere(nowMs);
  building_.store(false);
  SendPending();
}

void TerminalOwner::Send(std::string_view bytes) {
  building_.store(true);
  frame_ += bytes;
  building_.store(false);
  SendPending();
}

bool TerminalOwner::FillDecoder(int32_t timeoutMs, bool flushing, bool cancellable) {
  // A terminal that is left alone (the program is in the background) is not read: the read
  // would stop the program or be refused. It looks for the foreground now and then instead.
  const bool leftAlone = inputIsTty_ && suspended_.load();
  if (leftAlone) {
    LookForForeground(NowNanoseconds());
    constexpr int32_t kLookMs = static_cast<int32_t>(kForegroundLookNs / 1'000'000);
    if (timeoutMs < 0 || timeoutMs > kLookMs) timeoutMs = kLookMs;
  }
  const bool reading = !inputEnded_ && !leftAlone;
  const bool sending = flushing && outputPending_.load();
  pollfd fds[3] = {{reading ? readFd_ : -1, POLLIN, 0},
                   {cancellable ? wakePipe_[0] : -1, POLLIN, 0},
                   {sending ? writeFd_ : -1, POLLOUT, 0}};
  int ready = poll(fds, 3, timeoutMs);
  if (ready <= 0) return true;  // time-out or a signal: the caller looks again
  if (fds[1].revents & POLLIN) {
    char drain[64];
    while (read(wakePipe_[0], drain, sizeof drain) > 0) {
    }
    return false;
  }
  if (fds[0].revents & POLLNVAL) {  // closed under the program: no keyboard any more
    inputEnded_ = true;
    endedNow_ = true;
    decoder_.EndOfInput();
  } else if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
    uint8_t bytes[4096];
    ssize_t n = read(readFd_, bytes, sizeof bytes);
    if (n > 0) {
      decoder_.Feed(bytes, static_cast<size_t>(n), NowMilliseconds());
      const uint64_t answers = decoder_.DeviceAttributeAnswers();
      answers_.Answered(answers - answersCounted_, NowMilliseconds());
      answersCounted_ = answers;
    } else if (n < 0 && errno == EIO && inputIsTty_ && !InForeground()) {
      Resume();  // refused: the program went to the background, the terminal is still there
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      inputEnded_ = true;
      endedNow_ = true;
      decoder_.EndOfInput();
      if (inputIsTty_) HangUp();  // the end of a terminal is its hang-up
    }
  }
  return true;
}

bool TerminalOwner::InputEndedNow() {
  const bool ended = endedNow_;
  endedNow_ = false;
  return ended;
}

void TerminalOwner::ReadAnswersNow() {
  std::unique_lock<std::mutex> lock(inputMutex_, std::try_to_lock);
  if (lock.owns_lock()) FillDecoder(0, false, false);
}

void TerminalOwner::CancelWait() {
  if (wakePipe_[1] >= 0) {
    ssize_t ignored = write(wakePipe_[1], "x", 1);
    (void)ignored;
  }
}

bool TerminalOwner::KeyboardGone(uint64_t nowMs) {
  std::lock_guard<std::mutex> lock(inputMutex_);
  InputEvent event;
  return inputEnded_ && !decoder_.Peek(event, nowMs);
}

void TerminalOwner::AwaitAnswers() {
  if (!asksForAnswers_ || answers_.AnswersToCome() == 0) return;
  // Without the input (a thread waits for keys: another one, or this one, interrupted by the
  // signal that ends the program) the bytes go through a decoder of the way out's own. This
  // may run in a signal handler: keys typed during the wait are dropped, not queued.
  std::unique_lock<std::mutex> lock(inputMutex_, std::try_to_lock);
  KeyDecoder& decoder = lock.owns_lock() ? decoder_ : wayOutDecoder_;
  decoder.DropEvents(true);
  uint64_t counted = decoder.DeviceAttributeAnswers();
  const uint64_t start = RealMs();
  uint64_t bound = answers_.WayOutWaitMs(NowMilliseconds());
  for (;;) {
    const uint64_t counts = decoder.DeviceAttributeAnswers();
    answers_.Answered(counts - counted, NowMilliseconds());
    counted = counts;
    bound = std::max(bound,
                     answers_.WayOutWaitMs(NowMilliseconds()));  // an answer shows the link's pace
    const uint64_t waited = RealMs() - start;
    if (answers_.AnswersToCome() == 0 || waited >= bound) break;
    pollfd in{readFd_, POLLIN, 0};
    const int ready = poll(&in, 1, static_cast<int>(bound - waited));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || !(in.revents & POLLIN)) break;
    uint8_t bytes[256];
    const ssize_t n = read(readFd_, bytes, sizeof bytes);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;
    decoder.Feed(bytes, static_cast<size_t>(n), NowMilliseconds());
  }
  decoder.DropEvents(false);
  if (lock.owns_lock()) answersCounted_ = decoder_.DeviceAttributeAnswers();
  answers_.Forget();
}

void TerminalOwner::GiveBackNow(bool belowContent) {
  if (outputIsTty_ && user_ != nullptr) {
    // The rest of the last frame goes first, unless that frame was cut off half-way (then the
    // give-back repaints); a terminal that takes nothing gets nothing more. Sent or given up,
    // it is not sent again after a resume, whose repaint covers it.
    const bool cutOff = building_.load();
    bool taking = true;
    if (!cutOff && frameSent_ < frame_.size()) {
      taking = WriteBounded(frame_.data() + frameSent_, frame_.size() - frameSent_);
      frame_.clear();
      frameSent_ = 0;
      outputPending_.store(false);
    }
    if (taking) {
      giveBack_.clear();
      user_->AppendGiveBack(giveBack_, belowContent, cutOff);
      if (!giveBack_.empty()) taking = WriteBounded(giveBack_.data(), giveBack_.size());
    }
    // Answers still to come are read in raw mode: the saved modes would echo them, and the
    // shell would take them for keys.
    if (taking && rawOn_.load()) AwaitAnswers();
  }
  LeaveRawMode();
}

void TerminalOwner::GiveBack(bool belowContent) {
  if (restored_.exchange(true)) return;
  // Another thread building a frame is waited for (briefly: its write may be stuck). From a
  // signal handler that interrupted this thread's own frame the way out goes on without the
  // lock.
  const bool locked = !outputLockHeldHere && TryLockFor(outputMutex_, kGiveBackWaitForFrameMs);
  if (!outputIsTty_ && user_ != nullptr) {
    giveBack_.clear();  // reserved for it: nothing allocates on the way out
    user_->AppendFinalText(giveBack_);
    if (!giveBack_.empty()) WriteAll(giveBack_);
  } else if (!suspended_.load()) {
    GiveBackNow(belowContent);
  }
  LeaveRawMode();  // a stop left alone or a SIGSTOP may have kept raw mode on
  if (locked) outputMutex_.unlock();
}

void TerminalOwner::Release() {
  if (restored_.load()) return;
  taken_.store(false);
  if (suspended_.exchange(false)) return;  // left alone: nothing of it is the program's
  const bool locked = !outputLockHeldHere && TryLockFor(outputMutex_, kGiveBackWaitForFrameMs);
  GiveBackNow(false);
  if (locked) outputMutex_.unlock();
}

void TerminalOwner::Suspend() {
  if (restored_.load() || suspended_.exchange(true)) return;
  const bool locked = !outputLockHeldHere && TryLockFor(outputMutex_, kGiveBackWaitForFrameMs);
  // The shell's "Stopped" and its prompt go below what the program shows.
  GiveBackNow(true);
  if (locked) outputMutex_.unlock();
}

void TerminalOwner::Resume() {
  if (restored_.load()) return;
  if (!taken_.load()) {  // not the program's now (released): a continue leaves it so
    suspended_.store(false);
    return;
  }
  if (!InForeground()) {
    // `bg`, or a shell that did not hand the terminal over: the terminal stays the shell's.
    // (A SIGSTOP left raw mode on; it is given back without a frame.)
    suspended_.store(true);
    LeaveRawMode();
    return;
  }
  EnterRawMode();
  answers_.Forget();  // read on the way out, or the shell's now
  suspended_.store(false);
  if (user_ != nullptr) user_->TerminalRetaken();
}

void TerminalOwner::NoteSizeChange() {
  if (user_ != nullptr) user_->TerminalResized();
}

}  // namespace device
