#pragma once
// The display in a terminal: the page drawn by the best image protocol the terminal answers
// with (kitty graphics, sixel, iTerm2 inline images), else in half blocks, else (a terminal
// whose character set is not UTF-8) in cell blocks (image_protocol.h), on the alternate
// screen at the top-left cell, 1:1 where the terminal is large enough, else scaled down by a
// whole factor. The program draws its own pointer, as on any display; the terminal's pointer
// cannot be moved.
//
// The terminal is the one owner's (device/terminal/terminal_owner.h): its descriptors, modes,
// bounded writes, foreground, stops, continues, resizes and answers are kept there, as for the
// console programs' screen; Ctrl+C, Ctrl+\ and Ctrl+Z are keys here, as in a window.
//
// Frames: only the changed rectangle (kitty: an edit of the placed image; sixel and iTerm2:
// a cell-aligned band at its place; blocks: the cells under it), paced by the terminal's
// answers: while two frames are unanswered, changes gather and go out as one frame.
//
// Input: one decoder (the key decoder) gives keys, pointer reports and the terminal's replies.
// Keys become the key events of the window (the key's USB usage, its US character, the
// modifiers); a character no key of the table types becomes text. The pointer comes from
// any-motion SGR reports, in pixels where mode 1016 is offered, else at cell centres.
//
// The terminal's life: a stop gives the terminal back and a continue in the foreground takes
// it again and repaints; a size change places the page anew (asking the cell size again);
// every way out (close, the shutdown hooks, exit, a signal during the questions) removes the
// images and the shared memory and restores the terminal.

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "device/display/display.h"
#include "device/display/page_copy.h"
#include "device/terminal/terminal_owner.h"
#include "device/terminal_display/image_protocol.h"
#include "device/terminal_display/terminal_abilities.h"
#include "device/terminal_display/terminal_display_settings.h"

namespace device {

class TerminalDisplay final : public Display, private TerminalUser {
 public:
  // On the terminal `fd` (-1: there is none); `ofTheProcess`: the process's own terminal,
  // whose way out, stops and resizes reach this display.
  TerminalDisplay(int fd, const TerminalDisplaySettings& settings, bool ofTheProcess);
  ~TerminalDisplay() override;

  // Asks the terminal what it can show, once; false when there is no terminal.
  // KARN_TERMINAL_IMAGES (the settings' protocol) chooses the protocol instead.
  bool Probe();
  // The terminal answered with an image protocol (or one was chosen).
  bool OffersImages() const { return probed_ && ShowsImages(*protocol_); }
  const ImageProtocol& Protocol() const { return *protocol_; }
  const TerminalAbilities& Abilities() const { return abilities_; }
  // What the probe found, in a sentence, safe to write to a terminal.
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

  uint64_t FramesWritten() const { return frames_; }
  uint64_t BytesWritten() const { return owner_.BytesWritten(); }
  TerminalOwner& Owner() { return owner_; }

 private:
  // TerminalUser.
  void AppendGiveBack(std::string& out, bool belowContent, bool frameCutOff) override;
  void TerminalRetaken() override { retaken_.store(true); }
  void TerminalResized() override { sizeChanged_.store(true); }

  // Reads what the terminal sent (waiting up to timeoutMs) and takes its events.
  void ReadInput(int32_t timeoutMs);
  void TakeEvents(uint64_t nowMs);
  void TakeReply(const TerminalReply& reply);
  void TakeKey(const KeyEvent& key);
  void TakePointer(const MouseEvent& mouse);
  // Where the mode goes: the cell size, the scale and the size shown.
  void Place();
  // Sends what changed when the terminal keeps up.
  void SendFrame();
  // Takes up what the signal handlers noted: the terminal taken again, a new size.
  void AfterSignals();
  void AppendTakeScreen(std::string& out) const;

  TerminalOwner owner_;
  TerminalDisplaySettings settings_;
  bool probed_ = false;
  bool haveTerminal_ = false;
  bool open_ = false;
  bool shown_ = false;
  bool screenTaken_ = false;   // the alternate screen is set up
  char probeMemory_[64] = {};  // the shared-memory object of kitty's question, while it may be
  std::atomic<bool> retaken_{false};
  std::atomic<bool> sizeChanged_{false};
  TerminalAbilities abilities_;
  const ImageProtocol* protocol_ = &kCellBlockProtocol;

  uint32_t columns_ = 80;
  uint32_t rows_ = 24;
  uint32_t cellWidth_ = 0;  // output pixels a cell
  uint32_t cellHeight_ = 0;
  uint32_t modeWidth_ = 0;
  uint32_t modeHeight_ = 0;
  uint32_t scale_ = 1;
  uint32_t shownWidth_ = 0;  // the image's size in output pixels
  uint32_t shownHeight_ = 0;
  PageCopy page_;
  bool placed_ = false;      // kitty: the image is there to be edited
  uint8_t buttonsHeld_ = 0;  // by the pointer reports so far
  uint64_t frames_ = 0;
  std::deque<DisplayEvent> events_;
};

// The terminal display of the process's controlling terminal (made once, never destroyed).
TerminalDisplay& HostTerminalDisplay();

}  // namespace device
