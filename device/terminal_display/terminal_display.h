#pragma once
// The display in a terminal: the page drawn by the best image protocol the controlling
// terminal answers with (kitty graphics, sixel, iTerm2 inline images), else in half blocks,
// on the alternate screen at the top-left cell, 1:1 where the terminal is large enough,
// else scaled down by a whole factor. The program draws its own pointer, as on any display;
// the terminal's pointer cannot be moved.
//
// Frames: only the changed rectangle (kitty: an edit of the placed image; sixel and iTerm2:
// a cell-aligned band at its place; half blocks: the cells under it), each followed by a
// request for primary device attributes; while two frames are unanswered, changes gather and
// go out as one frame when an answer comes (an answer lost for a second is given up on).
//
// Input: keys through the key decoder, as the key events of the window (the key's USB usage,
// its US character, the modifiers); Ctrl+C is the key, not SIGINT, as in a window. The
// pointer from any-motion SGR reports, in pixels where mode 1016 is offered, else at cell
// centres.
//
// The terminal's life: a stop gives the terminal back and a continue takes it again and
// repaints; a size change places the page anew (asking the cell size again); every way out
// (close, the shutdown hooks, exit) removes the images and restores the terminal.

#include <termios.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "device/display/display.h"
#include "device/display/page_copy.h"
#include "device/pacing/frame_answers.h"
#include "device/terminal/key_decoder.h"
#include "device/terminal_display/terminal_abilities.h"
#include "device/terminal_display/terminal_input.h"

namespace device {

class TerminalDisplay final : public Display {
 public:
  // Kitty's image id for the page.
  static constexpr uint32_t kImageId = 1;
  // The longest wait for the answers to the questions; KARN_TERMINAL_WAIT_MS lengthens it.
  static constexpr uint32_t kAnswerWaitMs = 1000;

  // Opens the controlling terminal and asks it what it can show, once; false when there is
  // no controlling terminal. KARN_TERMINAL_IMAGES (kitty, sixel, iterm, blocks) chooses the
  // protocol instead.
  bool Probe();
  // The terminal answered with an image protocol (or one was chosen).
  bool OffersImages() const { return probed_ && protocol_ != ImageProtocol::HalfBlocks; }
  ImageProtocol Protocol() const { return protocol_; }
  const TerminalAbilities& Abilities() const { return abilities_; }
  // What the probe found, in a sentence.
  std::string Description() const;

  ScreenSize DesktopSize() override;
  bool Open() override;
  bool IsOpen() override { return open_; }
  void Show(bool shown) override;
  void SetTitle(const char* title) override;
  void Close() override;
  void SetMode(uint32_t width, uint32_t height) override;
  void Present(const PageView& page, const PageRect& changed) override;
  bool PollEvent(DisplayEvent& event) override;
  bool WaitEvent(DisplayEvent& event, uint32_t timeoutMilliseconds) override;
  void ShowPointer(bool) override {}
  // A terminal cannot move the host's pointer: the pointer is where the terminal's last
  // report put it (the top-left corner until the first).
  bool WarpPointer(int32_t, int32_t) override { return false; }
  bool ShowMessageBox(const char*, const char*) override { return false; }

  // From the signal handlers and the shutdown hooks: gives the terminal back (for good, or
  // until Resume); takes it again; notes a size change for the next frame.
  void GiveBack();
  void Suspend();
  void Resume();
  void NoteSizeChange() { sizeChanged_.store(true); }

  uint64_t FramesWritten() const { return frames_; }

 private:
  bool EnterRawMode();
  void WriteAll(const char* bytes, size_t count);
  void Write(const std::string& bytes) { WriteAll(bytes.data(), bytes.size()); }
  // Reads what the terminal sent (waiting up to timeoutMs) and handles it.
  void ReadInput(int32_t timeoutMs);
  void TakeKeys(uint64_t nowMs);
  void HandleReply(const TerminalReply& reply);
  void PointerEvent(const TerminalReply& reply);
  // Where the mode goes: the cell size, the scale and the size shown.
  void Place();
  // Sends what changed when the terminal keeps up.
  void SendFrame();
  void AfterSignals();

  bool probed_ = false;
  int fd_ = -1;
  termios saved_{};
  termios raw_{};
  bool haveSaved_ = false;
  bool open_ = false;
  bool shown_ = false;
  std::atomic<bool> givenBack_{false};
  std::atomic<bool> suspended_{false};
  std::atomic<bool> resumed_{false};
  std::atomic<bool> sizeChanged_{false};
  bool gone_ = false;
  TerminalAbilities abilities_;
  ImageProtocol protocol_ = ImageProtocol::HalfBlocks;
  std::string giveBackBytes_;  // made before they are needed: a signal handler writes them

  uint32_t columns_ = 80;
  uint32_t rows_ = 24;
  uint32_t cellWidth_ = 0;
  uint32_t cellHeight_ = 0;
  uint32_t modeWidth_ = 0;
  uint32_t modeHeight_ = 0;
  uint32_t scale_ = 1;
  uint32_t shownWidth_ = 0;  // the image's size in output pixels
  uint32_t shownHeight_ = 0;
  PageCopy page_;
  bool placed_ = false;  // kitty: the image is there to be edited
  FrameAnswers answers_;
  uint64_t frames_ = 0;
  std::string frame_;

  TerminalInput input_;
  KeyDecoder decoder_;
  std::string keys_;
  std::deque<DisplayEvent> events_;
};

// The terminal display the slot makes (never destroyed), and its hooks.
TerminalDisplay& HostTerminalDisplay();

}  // namespace device
