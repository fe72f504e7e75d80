#pragma once
// The display on the host: one borderless SDL2 window over the whole desktop that shows the
// mode scaled (nearest neighbour, aspect kept, black bars). Where the host has no graphics
// processor, frames go through the window's surface, only what changed, at a whole scale
// factor (window_surface.h); elsewhere through a renderer and a streaming texture, which the
// graphics processor scales. SDL_RENDER_DRIVER, when set, asks for the renderer.
//
// SDL's own signal handlers stay off: the platform layer owns SIGINT, SIGTERM and SIGHUP.
// Without DISPLAY or WAYLAND_DISPLAY, SDL would pick its offscreen driver and show nothing;
// the host refuses that, and SDL_VIDEODRIVER=offscreen or dummy as well. On Wayland the
// pointer is the compositor's: WarpPointer moves nothing and says so.
//
// On X11 the display's own handlers take Xlib's failures: a lost connection, or a request
// the server refuses while the window is up (it was destroyed from outside), is reported on
// the error stream and ends the process with 4; a refused request while the window is made
// fails Open. The way out leaves the window to an X server that does not answer within a
// second (one stopped with SIGSTOP), rather than wait on it for ever.

#include <bitset>
#include <string>

#include "device/display/display.h"
#include "device/display/page_conversion.h"
#include "device/sdl_display/window_surface.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace device {

class SdlDisplay final : public Display {
 public:
  ScreenSize DesktopSize() override;
  bool Open() override;
  bool IsOpen() override { return window_ != nullptr; }
  void Show(bool shown) override;
  void Close() override;
  void SetMode(uint32_t width, uint32_t height) override;
  void Present(const PageView& page, const PageRect& changed) override;
  bool PollEvent(DisplayEvent& event) override;
  bool WaitEvent(DisplayEvent& event, uint32_t timeoutMilliseconds) override;
  void ShowPointer(bool shown) override;
  void SetTitle(const char* title) override;
  bool WarpPointer(int32_t x, int32_t y) override;
  bool ShowMessageBox(const char* caption, const char* text) override;

  // Gives the window and the video subsystem back to the host (the shutdown hook); a
  // message box can still be shown afterwards.
  void Shutdown();

 private:
  bool StartVideo();
  bool MakeWindow(ScreenSize desktop);
  bool Translate(const SDL_Event& sdl, DisplayEvent& event);
  void Redraw();
  bool OpenRenderer();
  // Where the mode lies in the window.
  ModePlacement Placement() const;
  // A window position to the mode pixel under it, kept inside the mode.
  void ToMode(int32_t& x, int32_t& y) const;
  void TakePressSdlDropped(DisplayEvent& motion);
  void TakeTypedText(DisplayEvent& key);
  static bool TypedOnTheAltGrLevel(uint16_t sdlModifiers, const DisplayEvent& key);
  void TakeFocusWithoutWindowManager(bool click);

  bool videoTried_ = false;
  bool videoUp_ = false;
  bool hadScreen_ = false;  // the video subsystem came up once: a message box can be shown
  std::string videoFailure_;
  SDL_Window* window_ = nullptr;
  int x11Connection_ = -1;       // the X connection under the window, when on X11
  unsigned long x11Window_ = 0;  // its X window
  bool shownBefore_ = false;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  uint32_t modeWidth_ = 0;
  uint32_t modeHeight_ = 0;
  bool pointerShown_ = true;
  // Buttons SDL holds that the host's pointer let go of in another window (ButtonBit each).
  uint8_t releasedElsewhere_ = 0;
  // Keys down that went down on the layout's AltGr level (by usage): their release is too.
  std::bitset<256> altGrLevelKeys_;
  PageConverter converter_;
  WindowSurface surface_;  // attached when frames go through the window's surface
};

}  // namespace device
