#include "device/terminal_display/terminal_display.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "device/charset/cp437.h"
#include "device/charset/visible_text.h"
#include "device/clock/clock.h"
#include "device/keyboard/pc_keyboard.h"
#include "device/process/process.h"
#include "device/terminal_display/kitty_shared_memory.h"

namespace device {
namespace {

constexpr char kTakeScreen[] =
    "\x1b[?1049h"              // the alternate screen
    "\x1b[?25l\x1b[?7l"        // no cursor, no wrap at the right edge
    "\x1b[0m\x1b[2J"           // cleared
    "\x1b[?1003h\x1b[?1006h";  // any-motion pointer reports, SGR form
constexpr char kPixelPointerOn[] = "\x1b[?1016h";
constexpr char kSynchronisedStart[] = "\x1b[?2026h";
constexpr char kSynchronisedEnd[] = "\x1b[?2026l";
constexpr char kGiveBackModes[] = "\x1b[?2026l\x1b[?1016l\x1b[?1006l\x1b[?1003l\x1b[0m";
constexpr char kGiveBackScreen[] = "\x1b[2J\x1b[?7h\x1b[?25h\x1b[?1049l";
// Room for the give-back: the modes, a protocol's removal, the screen.
constexpr size_t kGiveBackBytes = 512;

void Report(const std::string& text) {
  const std::string line = text + "\n";
  WriteToHostErrorStream(line.data(), line.size());
}

// A shared-memory object of one RGB pixel for kitty's question, named into `name`; kitty
// removes it when it reads it, the probe (or the way out) when kitty did not.
void MakeProbeMemory(char (&name)[64]) {
  snprintf(name, sizeof name, "/karn-probe-%d", static_cast<int>(getpid()));
  const int fd = shm_open(name, O_CREAT | O_EXCL | O_RDWR, 0600);
  if (fd < 0) {
    name[0] = '\0';
    return;
  }
  const uint8_t pixel[3] = {0, 0, 0};
  const bool written = write(fd, pixel, sizeof pixel) == 3;
  close(fd);
  if (!written) {
    shm_unlink(name);
    name[0] = '\0';
  }
}

void RemoveProbeMemory(char (&name)[64]) {
  if (name[0] == '\0') return;
  shm_unlink(name);
  name[0] = '\0';
}

std::string ProtocolSettings() {
  std::string names;
  for (const ImageProtocol* protocol : ImageProtocols()) {
    if (!names.empty()) names += ", ";
    names += protocol->setting;
  }
  return names;
}

// A button's bit in the console mouse state, and the display's name for it.
constexpr struct {
  uint8_t bit;
  PointerButton button;
} kButtons[] = {{kMouseLeft, PointerButton::Left},
                {kMouseRight, PointerButton::Right},
                {kMouseMiddle, PointerButton::Middle}};

}  // namespace

TerminalDisplay::TerminalDisplay(int fd, const TerminalDisplaySettings& settings, bool ofTheProcess)
    : owner_(fd, fd, SignalKeys::AsKeys), settings_(settings) {
  haveTerminal_ = fd >= 0 && owner_.InputIsTerminal() && owner_.OutputIsTerminal();
  owner_.SetUser(this, kGiveBackBytes);
  owner_.Decoder().KeepReplies(true);
  // Answers to the questions may come long after the wait for them gave up: the way out
  // still reads them for as long again.
  owner_.Answers().SetFirstAnswerPatience(2 * uint64_t{settings_.answerWaitMs});
  abilities_.utf8 = settings_.utf8;
  // Before anything is taken: a signal at any time after finds the terminal given back.
  if (ofTheProcess && haveTerminal_) owner_.AttachToProcess();
}

TerminalDisplay::~TerminalDisplay() {
  owner_.GiveBack(false);
}

bool TerminalDisplay::Probe() {
  if (probed_) return haveTerminal_;
  probed_ = true;
  if (!haveTerminal_) return false;
  if (!settings_.complaint.empty()) Report(settings_.complaint);
  owner_.TakeTerminal();
  if (!owner_.LeftAlone()) {
    MakeProbeMemory(probeMemory_);
    {
      TerminalOwner::OutputLock lock(owner_);
      owner_.Ask(AbilityQuestions(probeMemory_), NowMilliseconds());
    }
    const uint64_t start = NowMilliseconds();
    while (!abilities_.answered && owner_.OutputError() == 0) {
      const uint64_t waited = NowMilliseconds() - start;
      if (waited >= settings_.answerWaitMs) break;
      ReadInput(static_cast<int32_t>(settings_.answerWaitMs - waited));
    }
    RemoveProbeMemory(probeMemory_);
  }
  abilities_.iterm = abilities_.iterm || settings_.saysIterm;
  protocol_ = &ChooseImageProtocol(abilities_, settings_.protocol);
  if (!settings_.protocol.empty() && settings_.protocol != protocol_->setting) {
    Report("KARN_TERMINAL_IMAGES=" + VisibleText(settings_.protocol) + " is none of " +
           ProtocolSettings() + ".");
  }
  // Cooked again until the display opens, once the answers still on their way are read.
  owner_.Release();
  return true;
}

std::string TerminalDisplay::Description() const {
  if (!haveTerminal_) return "there is no controlling terminal";
  std::string text = "the terminal";
  if (!abilities_.version.empty()) text += " (" + VisibleText(abilities_.version) + ")";
  if (!abilities_.answered) return text + " did not answer";
  return text + (OffersImages() ? " shows images by " : " offers no image protocol, only ") +
         protocol_->name;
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
    Report("No terminal to show the page in: there is no controlling terminal.");
    return false;
  }
  owner_.TakeTerminal();
  open_ = true;
  screenTaken_ = false;
  placed_ = false;
  Place();
  return true;
}

void TerminalDisplay::AppendTakeScreen(std::string& out) const {
  out += kTakeScreen;
  if (abilities_.pixelPointer && protocol_->pixelPointer) out += kPixelPointerOn;
  if (protocol_->appendSetUp != nullptr) protocol_->appendSetUp(abilities_, out);
}

void TerminalDisplay::AppendGiveBack(std::string& out, bool, bool) {
  // In a signal handler perhaps: nothing here allocates (out has room, the names are fixed).
  RemoveProbeMemory(probeMemory_);
  RemoveUntakenSharedMemory();
  if (!screenTaken_) return;
  screenTaken_ = false;
  out += kGiveBackModes;
  if (placed_ && protocol_->appendRemove != nullptr) protocol_->appendRemove(out);
  out += kGiveBackScreen;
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
  if (!open_ || !owner_.Drawing()) return;
  std::string text = "\x1b]2;";
  for (const char* c = title; *c != '\0'; ++c) {
    const unsigned char byte = static_cast<unsigned char>(*c);
    if (byte >= 0x20 && byte != 0x7F) text += *c;
  }
  TerminalOwner::OutputLock lock(owner_);
  owner_.Send(text + "\a");
}

void TerminalDisplay::Close() {
  if (!open_) return;
  owner_.Release();
  open_ = false;
  shown_ = false;
  placed_ = false;
}

void TerminalDisplay::AfterSignals() {
  if (retaken_.exchange(false)) {
    screenTaken_ = false;
    placed_ = false;
    page_.MarkAllChanged();
  }
  if (sizeChanged_.exchange(false)) {
    if (owner_.Drawing() && screenTaken_) {
      TerminalOwner::OutputLock lock(owner_);
      owner_.Send("\x1b[16t\x1b[2J");  // foot knows its cell size before TIOCGWINSZ does
    }
    Place();
    placed_ = false;
    page_.MarkAllChanged();
  }
}

void TerminalDisplay::Place() {
  winsize size{};
  uint32_t pixelWidth = 0;
  uint32_t pixelHeight = 0;
  if (haveTerminal_ && ioctl(owner_.OutputDescriptor(), TIOCGWINSZ, &size) == 0 &&
      size.ws_col > 0 && size.ws_row > 0) {
    columns_ = size.ws_col;
    rows_ = size.ws_row;
    pixelWidth = size.ws_xpixel;
    pixelHeight = size.ws_ypixel;
  }
  uint32_t availableWidth = 0;
  uint32_t availableHeight = 0;
  if (ShowsImages(*protocol_)) {
    cellWidth_ = abilities_.cellWidth != 0 ? abilities_.cellWidth : pixelWidth / columns_;
    cellHeight_ = abilities_.cellHeight != 0 ? abilities_.cellHeight : pixelHeight / rows_;
    if (cellWidth_ == 0 || cellHeight_ == 0 || cellWidth_ > kMaxCellPixels ||
        cellHeight_ > kMaxCellPixels) {  // not said anywhere, or not believable: a common cell
      cellWidth_ = 10;
      cellHeight_ = 20;
    }
  } else {
    cellWidth_ = protocol_->cellWide;
    cellHeight_ = protocol_->cellHigh;
  }
  const uint32_t rows = protocol_->keepsOffLastRow && rows_ > 1 ? rows_ - 1 : rows_;
  availableWidth = columns_ * cellWidth_;
  availableHeight = rows * cellHeight_;
  if (protocol_->limitArea != nullptr) {
    protocol_->limitArea(abilities_, availableWidth, availableHeight);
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
  if (open_ && owner_.Drawing() && screenTaken_) {
    std::string remove;
    if (placed_ && protocol_->appendRemove != nullptr) protocol_->appendRemove(remove);
    TerminalOwner::OutputLock lock(owner_);
    owner_.Send(remove + "\x1b[0m\x1b[2J");
  }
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
  if (owner_.OutputPending()) {  // the rest of the last frame, as the terminal takes it
    TerminalOwner::OutputLock lock(owner_);
    owner_.SendPending();
  }
  if (!open_ || !shown_ || !page_.Unsent() || shownWidth_ == 0 || shownHeight_ == 0) return;
  TerminalOwner::OutputLock lock(owner_);
  const uint64_t now = NowMilliseconds();
  if (!owner_.Drawing() || !owner_.MayStartFrame(now)) return;
  // The changed rectangle in output pixels, grown to whole cells where the protocol needs.
  const PageRect& unsent = page_.UnsentRect();
  uint32_t left = unsent.x / scale_;
  uint32_t top = unsent.y / scale_;
  uint32_t right = std::min(shownWidth_, (unsent.x + unsent.width + scale_ - 1) / scale_);
  uint32_t bottom = std::min(shownHeight_, (unsent.y + unsent.height + scale_ - 1) / scale_);
  if (protocol_->wholeCells) {
    left = left / cellWidth_ * cellWidth_;
    top = top / cellHeight_ * cellHeight_;
    right = std::min(shownWidth_, (right + cellWidth_ - 1) / cellWidth_ * cellWidth_);
    bottom = std::min(shownHeight_, (bottom + cellHeight_ - 1) / cellHeight_ * cellHeight_);
  }
  page_.MarkSent();
  std::string& out = owner_.Frame();
  if (!screenTaken_) {
    AppendTakeScreen(out);
    screenTaken_ = true;
    placed_ = false;
  }
  const IndexedImage whole{page_.Pixels(), static_cast<int32_t>(modeWidth_),
                           shownWidth_,    shownHeight_,
                           scale_,         page_.Palette()};
  KittyMedium medium{abilities_.kittySharedMemory};
  if (protocol_->synchronised) out += kSynchronisedStart;
  const PageRect changed{left, top, right > left ? right - left : 0,
                         bottom > top ? bottom - top : 0};
  protocol_->appendFrame(ImageFrame{whole, changed, placed_, cellWidth_, cellHeight_, &medium},
                         out);
  placed_ = true;
  if (protocol_->synchronised) out += kSynchronisedEnd;
  // No object could be made: this frame went in chunks, and so do the next ones.
  if (medium.sharedMemory && medium.object == nullptr) abilities_.kittySharedMemory = false;
  // A frame through shared memory asks, so that an object the terminal left is found.
  const bool asked = owner_.EndFrame(now, {}, medium.object != nullptr);
  if (asked && protocol_ == &kKittyProtocol) NoteSharedFrame(medium.object);
  ++frames_;
}

void TerminalDisplay::ReadInput(int32_t timeoutMs) {
  std::lock_guard<std::mutex> lock(owner_.InputMutex());
  KeyDecoder& decoder = owner_.Decoder();
  const uint64_t before = NowMilliseconds();
  int32_t wait = timeoutMs;
  const int32_t escape = decoder.MillisecondsUntilTimeout(before);
  if (escape >= 0 && (wait < 0 || escape < wait)) wait = escape;
  owner_.FillDecoder(wait, true, false);
  TakeEvents(NowMilliseconds());
}

void TerminalDisplay::TakeEvents(uint64_t nowMs) {
  InputEvent input;
  while (owner_.Decoder().Next(input, nowMs)) {
    switch (input.kind) {
      case InputKind::Key:
        TakeKey(input.key);
        break;
      case InputKind::Mouse:
        TakePointer(input.mouse);
        break;
      case InputKind::Reply:
        TakeReply(input.reply);
        break;
    }
  }
}

void TerminalDisplay::TakeKey(const KeyEvent& key) {
  if (!open_) return;
  DisplayEvent event;
  event.modifiers = key.modifiers;
  // The scan code and the grey flag tell every key of the table apart.
  for (const PcKey& pc : PcKeys()) {
    if (key.scanCode == 0 || pc.scanCode != key.scanCode || pc.grey != key.grey) continue;
    event.usage = pc.usage;
    event.layoutCharacter = static_cast<uint8_t>(pc.character);
    break;
  }
  if (event.usage == 0 && key.unicode == 0) return;
  event.kind = DisplayEventKind::KeyDown;
  if (event.usage == 0) event.layoutCharacter = key.unicode;
  events_.push_back(event);
  if (event.usage == 0) {
    // A character no key of the table types (a layout's own, as UTF-8): its text.
    DisplayEvent text = event;
    text.kind = DisplayEventKind::TextInput;
    std::string utf8;
    AppendUtf8(utf8, key.unicode);
    std::memcpy(text.text, utf8.data(), std::min(utf8.size(), sizeof text.text - 1));
    events_.push_back(text);
  }
  event.kind = DisplayEventKind::KeyUp;  // a terminal tells presses only
  events_.push_back(event);
}

void TerminalDisplay::TakePointer(const MouseEvent& mouse) {
  if (!open_ || modeWidth_ == 0 || mouse.action == MouseAction::WheelUp ||
      mouse.action == MouseAction::WheelDown) {
    return;
  }
  int64_t x = 0;
  int64_t y = 0;
  if (abilities_.pixelPointer && protocol_->pixelPointer) {
    // kitty counts pixels from 0, xterm and foot from 1.
    const int64_t base = abilities_.kitty ? 0 : 1;
    x = (int64_t{mouse.reportedX} - base) * scale_;
    y = (int64_t{mouse.reportedY} - base) * scale_;
  } else {
    // The centre of the cell, in page pixels.
    const int64_t cellWide = int64_t{cellWidth_} * scale_;
    const int64_t cellHigh = int64_t{cellHeight_} * scale_;
    x = int64_t{mouse.column} * cellWide + cellWide / 2;
    y = int64_t{mouse.row} * cellHigh + cellHigh / 2;
  }
  DisplayEvent event;
  event.x = static_cast<int32_t>(std::clamp<int64_t>(x, 0, int64_t{modeWidth_} - 1));
  event.y = static_cast<int32_t>(std::clamp<int64_t>(y, 0, int64_t{modeHeight_} - 1));
  if (mouse.action == MouseAction::Move) {
    event.kind = DisplayEventKind::PointerMotion;
    events_.push_back(event);
  }
  for (const auto& button : kButtons) {
    const bool was = buttonsHeld_ & button.bit;
    const bool is = mouse.buttons & button.bit;
    if (was == is) continue;
    event.kind = is ? DisplayEventKind::ButtonDown : DisplayEventKind::ButtonUp;
    event.button = button.button;
    events_.push_back(event);
  }
  buttonsHeld_ = mouse.buttons;
}

void TerminalDisplay::TakeReply(const TerminalReply& reply) {
  const uint32_t cellWidth = abilities_.cellWidth;
  const uint32_t cellHeight = abilities_.cellHeight;
  const bool last = NoteReply(reply, abilities_);
  if (last && open_ && protocol_ == &kKittyProtocol && SharedFramesFollowed() > 0 &&
      !SharedFrameAnswered() && abilities_.kittySharedMemory) {
    // The terminal left a frame's object: the page goes again, and from now on in chunks.
    abilities_.kittySharedMemory = false;
    placed_ = false;
    page_.MarkAllChanged();
  }
  if (open_ && (abilities_.cellWidth != cellWidth || abilities_.cellHeight != cellHeight)) {
    Place();
    placed_ = false;
    if (owner_.Drawing() && screenTaken_) {
      TerminalOwner::OutputLock lock(owner_);
      owner_.Send("\x1b[2J");
    }
    page_.MarkAllChanged();
  }
}

bool TerminalDisplay::PollEvent(DisplayEvent& event) {
  if (!open_) return false;
  AfterSignals();
  if (events_.empty()) ReadInput(0);
  SendFrame();
  if (events_.empty()) return false;
  event = events_.front();
  events_.pop_front();
  // A report read before a change of mode lies inside the mode shown now.
  event.x = std::clamp<int32_t>(event.x, 0, std::max<int32_t>(0, int32_t(modeWidth_) - 1));
  event.y = std::clamp<int32_t>(event.y, 0, std::max<int32_t>(0, int32_t(modeHeight_) - 1));
  return true;
}

bool TerminalDisplay::WaitEvent(DisplayEvent& event, uint32_t timeoutMilliseconds) {
  if (!open_) {
    CurrentClock().SleepMilliseconds(timeoutMilliseconds);
    return false;
  }
  const uint64_t start = NowMilliseconds();
  for (;;) {
    if (PollEvent(event)) return true;
    const uint64_t now = NowMilliseconds();
    const uint64_t elapsed = now - start;
    if (elapsed >= timeoutMilliseconds || owner_.OutputError() != 0) return false;
    int32_t wait = static_cast<int32_t>(timeoutMilliseconds - elapsed);
    // Changes held back for an answer that may be lost go out when it counts as lost.
    const int32_t lost = page_.Unsent() ? owner_.Answers().MillisecondsUntilLost(now) : -1;
    if (lost >= 0 && lost < wait) wait = lost;
    ReadInput(wait);
  }
}

TerminalDisplay& HostTerminalDisplay() {
  static TerminalDisplay& display = *new TerminalDisplay(
      OpenControllingTerminal(), TerminalDisplaySettingsFromEnvironment(), true);
  return display;
}

}  // namespace device
