/*
 * Joins the program's window calls to one viewer in a browser tab. Present copies what changed
 * into page_, and SendFrame turns that copy and the pending flags into one message, once answers_
 * and the server both have room for it. The other way, PollEvent and Present call TakeIncoming,
 * which turns the server's news into DisplayEvents queued in events_. Nothing here is locked: the
 * class belongs to the thread that polls it, and what passes to and from the server's threads goes
 * through server_. Open must have succeeded before anything is shown, sent or returned as an
 * event.
 */
#include "device/browser_display/browser_display.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "device/browser_display/frame_encoding.h"
#include "device/browser_display/viewer_messages.h"
#include "device/charset/visible_text.h"
#include "device/clock/clock.h"
#include "device/process/process.h"

namespace device {
namespace {

constexpr char kDefaultAddress[] = "127.0.0.1";

uint64_t NowMs() {
  return CurrentClock().MonotonicNanoseconds() / 1'000'000u;
}

void Report(const std::string& text) {
  const std::string line = text + "\n";
  WriteToHostErrorStream(line.data(), line.size());
}

// The port KARN_BROWSER_PORT names (0, a free one, when it is not set); false when it names
// none.
bool PortSetting(uint16_t& port) {
  const char* value = std::getenv("KARN_BROWSER_PORT");
  port = 0;
  if (value == nullptr || value[0] == '\0') return true;
  const char* end = value + std::strlen(value);
  unsigned number = 0;
  const auto result = std::from_chars(value, end, number);
  // The whole value must be a decimal number: from_chars takes neither a sign nor leading blanks
  // here, and result.ptr must reach the end. "8080" gives 8080; "80x", "-1" and "65536" are
  // refused.
  if (result.ec != std::errc{} || result.ptr != end || number > 65535) return false;
  port = static_cast<uint16_t>(number);
  return true;
}

}  // namespace

bool BrowserDisplay::Open() {
  if (open_) return true;
  // A start that succeeded is not repeated: started_ outlasts Close, so a later Open only sets
  // open_ and the page keeps its address. A failed start is tried again at the next Open.
  if (!started_) {
    uint16_t port = 0;
    if (!PortSetting(port)) {
      Report("No browser display: KARN_BROWSER_PORT=" +
             VisibleText(std::getenv("KARN_BROWSER_PORT")) + " is not a port number.");
      return false;
    }
    const char* address = std::getenv("KARN_BROWSER_ADDRESS");
    std::string failure;
    if (!server_.Start(address != nullptr && address[0] != '\0' ? address : kDefaultAddress, port,
                       failure)) {
      Report("No browser display: " + VisibleText(failure) + ".");
      return false;
    }
    started_ = true;
    AddShutdownHook([] { HostBrowserDisplay().GiveBack(); });
    // Not a report: the program goes on, and the error stream is where it can be read.
    const std::string line = "Open " + server_.PageAddress() + " in a web browser.\n";
    if (write(STDERR_FILENO, line.data(), line.size()) < 0) {
      // Nowhere to say it: the address cannot be guessed, so nobody will see the page.
    }
  }
  open_ = true;
  return true;
}

void BrowserDisplay::Show(bool shown) {
  if (!open_) return;
  // Focus is reported only on the step from hidden to shown; a repeated Show(true) still marks the
  // mode and the whole page to be sent again.
  if (shown && !shown_) {
    DisplayEvent focus;
    focus.kind = DisplayEventKind::FocusGained;
    events_.push_back(focus);
  }
  shown_ = shown;
  if (shown) {
    modePending_ = true;
    page_.MarkAllChanged();
    SendFrame();
  }
}

void BrowserDisplay::SetTitle(const char* title) {
  title_ = title;
  titlePending_ = true;
}

void BrowserDisplay::Close() {
  if (!open_) return;
  // The page goes black at once: nobody takes the frames of a closed window.
  message_.clear();
  AppendModeRecord(0, 0, message_);
  server_.Send(message_);
  open_ = false;
  shown_ = false;
  page_.SetMode(0, 0);
  events_.clear();
}

void BrowserDisplay::SetMode(uint32_t width, uint32_t height) {
  page_.SetMode(width, height);
  // Goes ahead of the pixels in the next message, so the page has the new size before a frame that
  // needs it.
  modePending_ = true;
}

void BrowserDisplay::ShowPointer(bool shown) {
  pointerShown_ = shown;
  pointerPending_ = true;
}

void BrowserDisplay::Present(const PageView& page, const PageRect& changed) {
  if (!open_ || !page_.Take(page, changed)) return;
  TakeIncoming();  // answers that came free the way
  SendFrame();
}

void BrowserDisplay::SendFrame() {
  if (!open_ || !shown_ || !viewer_) return;
  if (!page_.Unsent() && !modePending_ && !pointerPending_ && !titlePending_) return;
  const uint64_t now = NowMs();
  if (!answers_.MaySend(now)) return;
  message_.clear();
  if (modePending_) AppendModeRecord(page_.Width(), page_.Height(), message_);
  if (pointerPending_) AppendPointerRecord(pointerShown_, message_);
  if (titlePending_) AppendTitleRecord(title_, message_);
  const bool newPalette = page_.PaletteChanged();
  if (page_.Unsent()) {
    // A new palette goes with the whole page, which it colours anew.
    const PageRect whole{0, 0, page_.Width(), page_.Height()};
    AppendFrameRecord(page_.Pixels(), static_cast<int32_t>(page_.Width()),
                      newPalette ? whole : page_.UnsentRect(),
                      newPalette ? page_.Palette() : nullptr, message_);
  }
  if (!server_.Send(message_)) return;  // the last one is still going out: changes gather
  // Cleared only after the server took the message; on a refusal the next call builds it anew with
  // whatever changed since.
  modePending_ = pointerPending_ = titlePending_ = false;
  // The palette travels only in a frame record, so it counts as sent only when one was written;
  // Unsent is asked before MarkSent settles the page.
  if (page_.Unsent()) page_.MarkPaletteSent();
  page_.MarkSent();
  answers_.Sent(now);
  ++frames_;
}

void BrowserDisplay::TakeIncoming() {
  server_.Take(incoming_);
  for (const PageServer::Incoming& incoming : incoming_) {
    switch (incoming.kind) {
      case PageServer::Incoming::Joined:
        ViewerJoined();
        break;
      case PageServer::Incoming::Left:
        ViewerLeft();
        break;
      case PageServer::Incoming::Message:
        read_.clear();
        switch (ReadViewerMessage(incoming.text, page_.Width(), page_.Height(), read_)) {
          case ViewerMessage::Drawn:
            answers_.Answered(1, NowMs());
            break;
          case ViewerMessage::Input:
            for (const DisplayEvent& event : read_) {
              // Input for a closed window is dropped before Keep sees it, so it leaves no button
              // or key held.
              if (!open_) break;
              Keep(event);
              events_.push_back(event);
            }
            break;
          case ViewerMessage::LetGo:
            LetGo();
            break;
          case ViewerMessage::Unknown:
            break;
        }
        break;
    }
  }
  incoming_.clear();
}

void BrowserDisplay::ViewerJoined() {
  viewer_ = true;
  answers_.Forget();  // the frames the last viewer did not answer
  modePending_ = pointerPending_ = titlePending_ = true;
  page_.MarkAllChanged();
}

void BrowserDisplay::ViewerLeft() {
  viewer_ = false;
  answers_.Forget();
  // The up events go in before the close request, so a program that stops at the request has
  // already seen the buttons and keys released.
  LetGo();
  if (!open_) return;
  DisplayEvent close;
  close.kind = DisplayEventKind::CloseRequest;
  events_.push_back(close);
}

void BrowserDisplay::Keep(const DisplayEvent& event) {
  switch (event.kind) {
    case DisplayEventKind::ButtonDown:
      buttonsHeld_ |= ButtonBit(event.button);
      break;
    case DisplayEventKind::ButtonUp:
      buttonsHeld_ &= static_cast<uint8_t>(~ButtonBit(event.button));
      break;
    case DisplayEventKind::KeyDown:
      // A key that repeats may send KeyDown again; it is kept once, so LetGo queues one KeyUp for
      // it.
      if (std::find(keysHeld_.begin(), keysHeld_.end(), event.usage) == keysHeld_.end()) {
        keysHeld_.push_back(event.usage);
      }
      break;
    case DisplayEventKind::KeyUp:
      std::erase(keysHeld_, event.usage);
      break;
    default:
      break;
  }
  if (event.kind == DisplayEventKind::PointerMotion || event.kind == DisplayEventKind::ButtonDown ||
      event.kind == DisplayEventKind::ButtonUp) {
    pointerX_ = event.x;
    pointerY_ = event.y;
  }
}

void BrowserDisplay::LetGo() {
  if (!open_) {
    buttonsHeld_ = 0;
    keysHeld_.clear();
    return;
  }
  for (PointerButton button : {PointerButton::Left, PointerButton::Middle, PointerButton::Right}) {
    if ((buttonsHeld_ & ButtonBit(button)) == 0) continue;
    DisplayEvent up;
    up.kind = DisplayEventKind::ButtonUp;
    up.button = button;
    up.x = pointerX_;
    up.y = pointerY_;
    events_.push_back(up);
  }
  for (uint16_t usage : keysHeld_) {
    DisplayEvent up;
    up.kind = DisplayEventKind::KeyUp;
    up.usage = usage;
    events_.push_back(up);
  }
  buttonsHeld_ = 0;
  keysHeld_.clear();
}

bool BrowserDisplay::PollEvent(DisplayEvent& event) {
  if (!open_) return false;
  // Answers are read first, since they may free the room SendFrame needs.
  TakeIncoming();
  SendFrame();
  if (events_.empty()) return false;
  event = events_.front();
  events_.pop_front();
  return true;
}

// Only the server's descriptor can bring something: a wait costs no wake-up until the viewer
// sends, the sender frees up, or a missing answer is to be given up on.
bool BrowserDisplay::WaitEvent(DisplayEvent& event, uint32_t timeoutMilliseconds) {
  if (!open_) {
    // Sleeps the full time, so a caller that loops on WaitEvent does not spin while the window is
    // closed.
    CurrentClock().SleepMilliseconds(timeoutMilliseconds);
    return false;
  }
  const uint64_t start = NowMs();
  for (;;) {
    if (PollEvent(event)) return true;
    const uint64_t now = NowMs();
    const uint64_t elapsed = now - start;
    if (elapsed >= timeoutMilliseconds) return false;
    int32_t wait = static_cast<int32_t>(timeoutMilliseconds - elapsed);
    // A lost answer matters only while changes wait to go. With 100 ms asked for, 30 gone and an
    // answer to be given up on in 20, poll waits 20, not 70, and the loop then tries SendFrame
    // again; -1 leaves the 70.
    const int32_t lost = page_.Unsent() ? answers_.MillisecondsUntilLost(now) : -1;
    if (lost >= 0 && lost < wait) wait = lost;
    pollfd wake{server_.WakeDescriptor(), POLLIN, 0};
    if (poll(&wake, 1, wait) < 0) return false;  // a signal: the caller looks for a quit
  }
}

BrowserDisplay& HostBrowserDisplay() {
  // On the heap and never deleted, because the server's detached sender and the shutdown hook may
  // still use it while static objects are destroyed.
  static BrowserDisplay& display = *new BrowserDisplay;
  return display;
}

}  // namespace device
