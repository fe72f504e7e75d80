#pragma once
// The display in a web browser: the program serves its page on the local machine
// (page_server.h) and writes the address to open, with its access token, on the error stream.
// The page shows the mode scaled by a whole factor, black around it; the program draws its
// own pointer, as on any display, and cannot move the browser's.
//
// Frames: the changed rectangle as palette indices, run-length coded, with the palette when
// it changed (frame_encoding.h); the page answers each message once it has drawn it, and
// while two are unanswered changes gather into the next (device/pacing). A viewer that joins
// gets the whole page; a closed tab is a refused close request, and what it held (buttons,
// keys) is let go: the program goes on, and the address shows the same page again.
//
// Input: the page's pointer and keys (viewer_messages.h) as the window's events: keys by
// their USB usages with the character of the browser's layout.
//
// Pages of 8 bits a pixel are shown; deeper ones show black.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "device/browser_display/page_server.h"
#include "device/display/display.h"
#include "device/display/page_copy.h"
#include "device/pacing/frame_answers.h"

namespace device {

class BrowserDisplay final : public Display {
 public:
  // The screen the page offers: modes up to this size (a larger window scales them up).
  static constexpr ScreenSize kScreen{1920, 1080};

  ScreenSize DesktopSize() override { return kScreen; }
  // Starts the server on KARN_BROWSER_ADDRESS (127.0.0.1) at KARN_BROWSER_PORT (a free
  // port) and writes the page's address on the error stream, once; the server keeps the
  // address as long as the program runs.
  bool Open() override;
  bool IsOpen() override { return open_; }
  void Show(bool shown) override;
  void SetTitle(const char* title) override;
  void Close() override;
  void SetMode(uint32_t width, uint32_t height) override;
  void Present(const PageView& page, const PageRect& changed) override;
  bool PollEvent(DisplayEvent& event) override;
  bool WaitEvent(DisplayEvent& event, uint32_t timeoutMilliseconds) override;
  void ShowPointer(bool shown) override;
  bool WarpPointer(int32_t, int32_t) override { return false; }
  bool ShowMessageBox(const char*, const char*) override { return false; }

  // The shutdown hook: the listening socket and the viewers' connections given back.
  void GiveBack() { server_.GiveBack(); }

  uint64_t FramesSent() const { return frames_; }

 private:
  // What the server brought: viewers that came and went, input, answers.
  void TakeIncoming();
  void ViewerJoined();
  void ViewerLeft();
  // Up events for every button and key held, as when the page lost the focus.
  void LetGo();
  void Keep(const DisplayEvent& event);
  // Sends what changed when the viewer keeps up.
  void SendFrame();

  PageServer server_;
  bool started_ = false;
  bool open_ = false;
  bool shown_ = false;
  bool viewer_ = false;

  PageCopy page_;
  bool modePending_ = false;
  bool pointerPending_ = false;
  bool pointerShown_ = true;
  bool titlePending_ = false;
  std::string title_;
  FrameAnswers answers_;
  std::vector<uint8_t> message_;
  uint64_t frames_ = 0;

  std::deque<PageServer::Incoming> incoming_;
  std::deque<DisplayEvent> events_;
  std::vector<DisplayEvent> read_;
  uint8_t buttonsHeld_ = 0;
  int32_t pointerX_ = 0;  // where the last pointer event put the pointer
  int32_t pointerY_ = 0;
  std::vector<uint16_t> keysHeld_;
};

// The browser display the host row makes (never destroyed).
BrowserDisplay& HostBrowserDisplay();

}  // namespace device
