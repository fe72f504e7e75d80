#include "device/terminal_display/terminal_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "device/charset/visible_text.h"
#include "device/clock/clock.h"
#include "device/keyboard/pc_keyboard.h"
#include "device/process/job_control.h"
#include "device/process/process.h"
#include "device/terminal_display/block_encoder.h"
#include "device/terminal_display/iterm_encoder.h"
#include "device/terminal_display/kitty_encoder.h"
#include "device/terminal_display/kitty_shared_memory.h"
#include "device/terminal_display/sixel_encoder.h"

namespace device {
namespace {

uint64_t NowMs() {
  return CurrentClock().MonotonicNanoseconds() / 1'000'000u;
}

constexpr char kTakeScreen[] =
    "\x1b[?1049h"              // the alternate screen
    "\x1b[?25l\x1b[?7l"        // no cursor, no wrap at the right edge
    "\x1b[0m\x1b[2J"           // cleared
    "\x1b[?1003h\x1b[?1006h";  // any-motion pointer reports, SGR form
constexpr char kPixelPointerOn[] = "\x1b[?1016h";
constexpr char kSynchronisedStart[] = "\x1b[?2026h";
constexpr char kSynchronisedEnd[] = "\x1b[?2026l";

uint32_t WaitSetting() {
  const char* value = std::getenv("KARN_TERMINAL_WAIT_MS");
  const long asked = value != nullptr ? std::strtol(value, nullptr, 10) : 0;
  return asked > static_cast<long>(TerminalDisplay::kAnswerWaitMs) ? static_cast<uint32_t>(asked)
                                                                   : TerminalDisplay::kAnswerWaitMs;
}

bool SaysIterm() {
  const char* terminal = std::getenv("LC_TERMINAL");
  const char* program = std::getenv("TERM_PROGRAM");
  return (terminal != nullptr && std::strcmp(terminal, "iTerm2") == 0) ||
         (program != nullptr && std::strcmp(program, "iTerm.app") == 0);
}

// A shared-memory object of one RGB pixel for kitty's question; kitty removes it when it
// reads it, the probe when kitty did not.
std::string MakeProbeMemory() {
  const std::string name = "/karn-probe-" + std::to_string(getpid());
  const int fd = shm_open(name.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
  if (fd < 0) return "";
  const uint8_t pixel[3] = {0, 0, 0};
  const bool written = write(fd, pixel, sizeof pixel) == 3;
  close(fd);
  if (!written) {
    shm_unlink(name.c_str());
    return "";
  }
  return name;
}

void AppendCursorTo(uint32_t row, uint32_t column, std::string& out) {
  out += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

// The key event of the window for a key the terminal decoder found.
bool KeyFromTerminal(const KeyEvent& key, DisplayEvent& event) {
  // The scan code and the grey flag tell every key of the table apart.
  for (const PcKey& pc : PcKeys()) {
    if (key.scanCode == 0 || pc.scanCode != key.scanCode || pc.grey != key.grey) continue;
    event = DisplayEvent{};
    event.kind = DisplayEventKind::KeyDown;
    event.usage = pc.usage;
    event.layoutCharacter = static_cast<uint8_t>(pc.character);
    event.modifiers = key.modifiers;
    return true;
  }
  return false;
}

}  // namespace

bool TerminalDisplay::Probe() {
  if (probed_) return fd_ >= 0;
  probed_ = true;
  fd_ = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd_ >= 0 && fd_ <= STDERR_FILENO) {  // never in place of a closed standard descriptor
    const int moved = fcntl(fd_, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    close(fd_);
    fd_ = moved;
  }
  if (fd_ < 0) return false;
  if (tcgetattr(fd_, &saved_) != 0) {
    close(fd_);
    fd_ = -1;
    return false;
  }
  haveSaved_ = true;
  raw_ = saved_;
  raw_.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw_.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  raw_.c_lflag |= ISIG;                // Ctrl+\ stays a signal
  raw_.c_cc[VINTR] = _POSIX_VDISABLE;  // Ctrl+C is a key, as in a window
  raw_.c_cc[VSUSP] = _POSIX_VDISABLE;  // Ctrl+Z too
  raw_.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw_.c_cflag |= CS8;
  raw_.c_cc[VMIN] = 1;
  raw_.c_cc[VTIME] = 0;
  EnterRawMode();

  const std::string memory = MakeProbeMemory();
  Write(AbilityQuestions(memory));
  const uint64_t start = NowMs();
  const uint64_t wait = WaitSetting();
  while (!abilities_.answered && !gone_) {
    const uint64_t now = NowMs();
    if (now - start >= wait) break;
    ReadInput(static_cast<int32_t>(wait - (now - start)));
  }
  if (!memory.empty()) shm_unlink(memory.c_str());
  abilities_.iterm = abilities_.iterm || SaysIterm();
  protocol_ = ChooseProtocol(abilities_, std::getenv("KARN_TERMINAL_IMAGES"));
  tcsetattr(fd_, TCSANOW, &saved_);  // cooked again until the display opens
  return true;
}

std::string TerminalDisplay::Description() const {
  if (fd_ < 0) return "there is no controlling terminal";
  std::string text = "the terminal";
  if (!abilities_.version.empty()) text += " (" + VisibleText(abilities_.version) + ")";
  if (!abilities_.answered) return text + " did not answer";
  return text + (OffersImages() ? " shows images by " : " offers no image protocol, only ") +
         ProtocolName(protocol_);
}

bool TerminalDisplay::EnterRawMode() {
  return fd_ >= 0 && tcsetattr(fd_, TCSANOW, &raw_) == 0;
}

void TerminalDisplay::WriteAll(const char* bytes, size_t count) {
  if (fd_ < 0 || gone_) return;
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(fd_, bytes + done, count - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      pollfd out{fd_, POLLOUT, 0};
      poll(&out, 1, 100);
      continue;
    }
    gone_ = true;  // the terminal hung up
    raise(SIGHUP);
    return;
  }
}

ScreenSize TerminalDisplay::DesktopSize() {
  if (!Probe()) return ScreenSize{0, 0};
  // The terminal's area in page pixels at the whole factor that holds a 640 x 480 page.
  const uint32_t savedWidth = modeWidth_;
  const uint32_t savedHeight = modeHeight_;
  modeWidth_ = 640;
  modeHeight_ = 480;
  Place();
  const ScreenSize size{std::max(shownWidth_ * scale_, 640u),
                        std::max(shownHeight_ * scale_, 480u)};
  modeWidth_ = savedWidth;
  modeHeight_ = savedHeight;
  Place();
  return size;
}

bool TerminalDisplay::Open() {
  if (open_) return true;
  if (!Probe()) {
    const char text[] = "No terminal to show the page in: there is no controlling terminal.\n";
    WriteToHostErrorStream(text, sizeof text - 1);
    return false;
  }
  // Everything a way out writes is made now: a signal handler cannot allocate.
  giveBackBytes_ = "\x1b[?2026l\x1b[?1016l\x1b[?1006l\x1b[?1003l\x1b[0m";
  if (protocol_ == ImageProtocol::Kitty) AppendKittyDelete(kImageId, giveBackBytes_);
  giveBackBytes_ += "\x1b[2J\x1b[?7h\x1b[?25h\x1b[?1049l";
  EnterRawMode();
  if (abilities_.answered) answers_.AnsweredBefore();
  std::string setUp = kTakeScreen;
  if (abilities_.pixelPointer) setUp += kPixelPointerOn;
  // xterm starts with 16 colour registers; the page may use all 256.
  if (protocol_ == ImageProtocol::Sixel && abilities_.colourRegisters < 256) {
    setUp += "\x1b[?1;3;256S";
  }
  Write(setUp);
  open_ = true;
  givenBack_.store(false);
  AddShutdownHook([] { HostTerminalDisplay().GiveBack(); });
  std::atexit([] { HostTerminalDisplay().GiveBack(); });
  OnStopAndContinue([] { HostTerminalDisplay().Suspend(); },
                    [] { HostTerminalDisplay().Resume(); });
  OnWindowSizeChange([] { HostTerminalDisplay().NoteSizeChange(); });
  Place();
  return true;
}

void TerminalDisplay::Show(bool shown) {
  if (shown && !shown_ && open_) {
    DisplayEvent focus;
    focus.kind = DisplayEventKind::FocusGained;
    events_.push_back(focus);
  }
  shown_ = shown;
  if (shown) {
    page_.MarkAllChanged();
    SendFrame();
  }
}

void TerminalDisplay::SetTitle(const char* title) {
  if (!open_) return;
  std::string text = "\x1b]2;";
  for (const char* c = title; *c != '\0'; ++c) {
    if (static_cast<unsigned char>(*c) >= 0x20) text += *c;
  }
  Write(text + "\a");
}

void TerminalDisplay::GiveBack() {
  if (!open_ || givenBack_.exchange(true)) return;
  if (!suspended_.load()) WriteAll(giveBackBytes_.data(), giveBackBytes_.size());
  RemoveUntakenSharedMemory();
  if (haveSaved_) tcsetattr(fd_, TCSANOW, &saved_);
}

void TerminalDisplay::Close() {
  GiveBack();
  open_ = false;
  shown_ = false;
  placed_ = false;
}

void TerminalDisplay::Suspend() {
  if (!open_ || givenBack_.load() || suspended_.exchange(true)) return;
  WriteAll(giveBackBytes_.data(), giveBackBytes_.size());
  RemoveUntakenSharedMemory();
  tcsetattr(fd_, TCSANOW, &saved_);
}

void TerminalDisplay::Resume() {
  if (!open_ || givenBack_.load() || !suspended_.load()) return;
  tcsetattr(fd_, TCSANOW, &raw_);
  suspended_.store(false);
  resumed_.store(true);  // the screen is taken again on the main thread
}

void TerminalDisplay::AfterSignals() {
  if (resumed_.exchange(false)) {
    std::string setUp = kTakeScreen;
    if (abilities_.pixelPointer) setUp += kPixelPointerOn;
    Write(setUp);
    placed_ = false;
    answers_.Forget();
    page_.MarkAllChanged();
  }
  if (sizeChanged_.exchange(false)) {
    Write("\x1b[16t\x1b[2J");  // foot knows its cell size before TIOCGWINSZ does
    Place();
    placed_ = false;
    page_.MarkAllChanged();
  }
}

void TerminalDisplay::Place() {
  winsize size{};
  uint32_t pixelWidth = 0;
  uint32_t pixelHeight = 0;
  if (fd_ >= 0 && ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    columns_ = size.ws_col;
    rows_ = size.ws_row;
    pixelWidth = size.ws_xpixel;
    pixelHeight = size.ws_ypixel;
  }
  cellWidth_ = abilities_.cellWidth != 0 ? abilities_.cellWidth : pixelWidth / columns_;
  cellHeight_ = abilities_.cellHeight != 0 ? abilities_.cellHeight : pixelHeight / rows_;
  if (cellWidth_ == 0 || cellHeight_ == 0) {  // not said anywhere: a common cell
    cellWidth_ = 10;
    cellHeight_ = 20;
  }
  uint32_t availableWidth = columns_;
  uint32_t availableHeight = rows_ * 2;
  if (protocol_ != ImageProtocol::HalfBlocks) {
    // An image that reached the last row would scroll the screen.
    availableWidth = columns_ * cellWidth_;
    availableHeight = (rows_ > 1 ? rows_ - 1 : 1) * cellHeight_;
    if (abilities_.sixelMaxWidth != 0 && protocol_ == ImageProtocol::Sixel) {
      availableWidth = std::min(availableWidth, abilities_.sixelMaxWidth);
      availableHeight = std::min(availableHeight, abilities_.sixelMaxHeight);
    }
  }
  scale_ = 1;
  while (scale_ < 64 &&
         (modeWidth_ / scale_ > availableWidth || modeHeight_ / scale_ > availableHeight)) {
    ++scale_;
  }
  shownWidth_ = modeWidth_ / scale_;
  shownHeight_ = modeHeight_ / scale_;
}

void TerminalDisplay::SetMode(uint32_t width, uint32_t height) {
  if (open_ && protocol_ == ImageProtocol::Kitty && placed_) {
    std::string remove;
    AppendKittyDelete(kImageId, remove);
    Write(remove);
  }
  if (open_) Write("\x1b[0m\x1b[2J");
  placed_ = false;
  modeWidth_ = width;
  modeHeight_ = height;
  page_.SetMode(width, height);
  Place();
}

void TerminalDisplay::Present(const PageView& page, const PageRect& changed) {
  if (!open_ || !page_.Take(page, changed)) return;
  ReadInput(0);  // answers that came free the way
  SendFrame();
}

void TerminalDisplay::SendFrame() {
  if (!open_ || !shown_ || !page_.Unsent() || suspended_.load() || shownWidth_ == 0 ||
      shownHeight_ == 0) {
    return;
  }
  const uint64_t now = NowMs();
  if (!answers_.MaySend(now)) return;
  // The changed rectangle in output pixels.
  const PageRect& unsent = page_.UnsentRect();
  uint32_t left = unsent.x / scale_;
  uint32_t top = unsent.y / scale_;
  uint32_t right = std::min(shownWidth_, (unsent.x + unsent.width + scale_ - 1) / scale_);
  uint32_t bottom = std::min(shownHeight_, (unsent.y + unsent.height + scale_ - 1) / scale_);
  page_.MarkSent();
  const IndexedImage whole{page_.Pixels(), static_cast<int32_t>(modeWidth_),
                           shownWidth_,    shownHeight_,
                           scale_,         page_.Palette()};
  frame_ = kSynchronisedStart;
  KittyMedium medium{abilities_.kittySharedMemory};
  switch (protocol_) {
    case ImageProtocol::Kitty:
      if (!placed_) {
        AppendCursorTo(1, 1, frame_);
        AppendKittyImage(whole, kImageId, frame_, &medium);
        placed_ = true;
      } else if (right > left && bottom > top) {
        AppendKittyEdit(SubImage(whole, PageRect{left, top, right - left, bottom - top}), kImageId,
                        left, top, frame_, &medium);
      }
      if (medium.sharedMemory) NoteSharedFrame(medium.object);
      // No object could be made: this frame went in chunks, and so do the next ones.
      if (medium.sharedMemory && medium.object == nullptr) abilities_.kittySharedMemory = false;
      break;
    case ImageProtocol::Sixel:
    case ImageProtocol::Iterm:
      left = left / cellWidth_ * cellWidth_;
      top = top / cellHeight_ * cellHeight_;
      right = std::min(shownWidth_, (right + cellWidth_ - 1) / cellWidth_ * cellWidth_);
      bottom = std::min(shownHeight_, (bottom + cellHeight_ - 1) / cellHeight_ * cellHeight_);
      if (right > left && bottom > top) {
        AppendCursorTo(top / cellHeight_ + 1, left / cellWidth_ + 1, frame_);
        const IndexedImage band = SubImage(whole, PageRect{left, top, right - left, bottom - top});
        if (protocol_ == ImageProtocol::Sixel) {
          AppendSixel(band, frame_);
        } else {
          AppendItermImage(band, frame_);
        }
      }
      break;
    case ImageProtocol::HalfBlocks:
      top &= ~1u;
      bottom = std::min(shownHeight_, (bottom + 1) & ~1u);
      if (right > left && bottom > top) {
        AppendHalfBlocks(SubImage(whole, PageRect{left, top, right - left, bottom - top}), left + 1,
                         top / 2 + 1, frame_);
      }
      break;
  }
  frame_ += kSynchronisedEnd;
  frame_ += FrameAnswers::kRequest;
  answers_.Sent(now);
  ++frames_;
  Write(frame_);
}

void TerminalDisplay::ReadInput(int32_t timeoutMs) {
  if (fd_ < 0 || gone_) return;
  const uint64_t before = NowMs();
  int32_t wait = timeoutMs;
  const int32_t expiry = input_.MillisecondsUntilExpiry(before);
  if (expiry >= 0 && (wait < 0 || expiry < wait)) wait = expiry;
  pollfd in{fd_, POLLIN, 0};
  const int ready = poll(&in, 1, wait);
  const uint64_t now = NowMs();
  if (ready > 0 && (in.revents & (POLLIN | POLLHUP | POLLERR))) {
    uint8_t bytes[4096];
    const ssize_t n = read(fd_, bytes, sizeof bytes);
    if (n > 0) {
      input_.Feed(bytes, static_cast<size_t>(n), now, keys_);
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EIO)) {
      gone_ = true;
      raise(SIGHUP);
    } else if (errno == EIO) {
      // A stopped job reading its terminal (SIGTTIN ignored): nothing to read now.
      timespec pause{0, 10'000'000};
      nanosleep(&pause, nullptr);
    }
  }
  const size_t before_expire = keys_.size();
  input_.Expire(now, keys_);
  if (keys_.size() != before_expire) {
    // An open sequence that timed out: the decoder's own wait for it is over too.
    decoder_.Feed(reinterpret_cast<const uint8_t*>(keys_.data()), keys_.size(),
                  now - KeyDecoder::kEscapeTimeoutMs);
    keys_.clear();
  }
  TakeKeys(now);
  TerminalReply reply;
  while (input_.NextReply(reply)) HandleReply(reply);
}

void TerminalDisplay::TakeKeys(uint64_t nowMs) {
  if (!keys_.empty()) {
    decoder_.Feed(reinterpret_cast<const uint8_t*>(keys_.data()), keys_.size(), nowMs);
    keys_.clear();
  }
  InputEvent input;
  while (decoder_.Next(input, nowMs)) {
    DisplayEvent event;
    if (input.kind != InputKind::Key || !KeyFromTerminal(input.key, event)) continue;
    events_.push_back(event);
    event.kind = DisplayEventKind::KeyUp;  // a terminal tells presses only
    events_.push_back(event);
  }
}

void TerminalDisplay::HandleReply(const TerminalReply& reply) {
  if (reply.kind == ReplyKind::Pointer) {
    PointerEvent(reply);
    return;
  }
  const uint32_t cellWidth = abilities_.cellWidth;
  const uint32_t cellHeight = abilities_.cellHeight;
  const bool sentinel = NoteReply(reply, abilities_);
  if (sentinel && open_ && SharedFramesFollowed() > 0 && !SharedFrameAnswered() &&
      abilities_.kittySharedMemory) {
    // The terminal left a frame's object: the page goes again, and from now on in chunks.
    abilities_.kittySharedMemory = false;
    placed_ = false;
    page_.MarkAllChanged();
  }
  if (sentinel && open_) {
    answers_.Answered(1, NowMs());
    SendFrame();
  }
  if (open_ && (abilities_.cellWidth != cellWidth || abilities_.cellHeight != cellHeight)) {
    Place();
    placed_ = false;
    Write("\x1b[2J");
    page_.MarkAllChanged();
  }
}

void TerminalDisplay::PointerEvent(const TerminalReply& reply) {
  if (!open_ || reply.parameterCount < 3 || modeWidth_ == 0) return;
  const uint32_t code = reply.parameters[0];
  if (code & 64) return;  // the wheel
  int64_t x = 0;
  int64_t y = 0;
  const int64_t column = reply.parameters[1];
  const int64_t row = reply.parameters[2];
  if (abilities_.pixelPointer && protocol_ != ImageProtocol::HalfBlocks) {
    // kitty counts pixels from 0, xterm and foot from 1.
    const int64_t base = abilities_.kitty ? 0 : 1;
    x = (column - base) * scale_;
    y = (row - base) * scale_;
  } else if (protocol_ == ImageProtocol::HalfBlocks) {
    x = (column - 1) * scale_ + scale_ / 2;
    y = (row - 1) * 2 * scale_ + scale_;
  } else {
    x = ((column - 1) * cellWidth_ + cellWidth_ / 2) * scale_;
    y = ((row - 1) * cellHeight_ + cellHeight_ / 2) * scale_;
  }
  DisplayEvent event;
  event.x = static_cast<int32_t>(std::clamp<int64_t>(x, 0, modeWidth_ - 1));
  event.y = static_cast<int32_t>(std::clamp<int64_t>(y, 0, modeHeight_ - 1));
  const uint32_t low = code & 3;
  if ((code & 32) || low == 3) {
    event.kind = DisplayEventKind::PointerMotion;
  } else {
    event.kind = reply.release ? DisplayEventKind::ButtonUp : DisplayEventKind::ButtonDown;
    event.button = low == 0   ? PointerButton::Left
                   : low == 1 ? PointerButton::Middle
                              : PointerButton::Right;
  }
  events_.push_back(event);
}

bool TerminalDisplay::PollEvent(DisplayEvent& event) {
  if (!open_) return false;
  AfterSignals();
  if (events_.empty()) ReadInput(0);
  SendFrame();
  if (events_.empty()) return false;
  event = events_.front();
  events_.pop_front();
  return true;
}

bool TerminalDisplay::WaitEvent(DisplayEvent& event, uint32_t timeoutMilliseconds) {
  if (!open_) {
    CurrentClock().SleepMilliseconds(timeoutMilliseconds);
    return false;
  }
  const uint64_t start = NowMs();
  for (;;) {
    if (PollEvent(event)) return true;
    const uint64_t elapsed = NowMs() - start;
    if (elapsed >= timeoutMilliseconds || gone_) return false;
    int32_t wait = static_cast<int32_t>(timeoutMilliseconds - elapsed);
    const int32_t escape = decoder_.MillisecondsUntilTimeout(NowMs());
    if (escape >= 0 && escape < wait) wait = escape;
    ReadInput(wait);
  }
}

TerminalDisplay& HostTerminalDisplay() {
  static TerminalDisplay& display = *new TerminalDisplay;
  return display;
}

}  // namespace device
