#include "device/sdl_display/sdl_display.h"

#include <SDL2/SDL.h>
#include <poll.h>
#include <unistd.h>

#include <fenv.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "device/charset/utf8.h"
#include "device/charset/visible_text.h"
#include "device/process/process.h"
#include "device/sdl_display/shown_window.h"
#include "device/sdl_display/x11_colormap.h"
#include "device/sdl_display/x11_connection.h"
#include "device/sdl_display/x11_desktop.h"

namespace device {
namespace {

SdlDisplay* shutdownTarget = nullptr;

// How long the way out waits for the X server to show that it still answers; a live one
// answers within milliseconds, even on a loaded machine.
constexpr int kShutdownAnswerMilliseconds = 1000;

// Calls into SDL that have not returned. A shutdown hook or a message box that interrupts
// one (a signal, a fault) leaves SDL alone: the X server takes the window back when the
// process ends.
std::atomic<int> callsIntoSdl{0};

// Every call into SDL: SDL and the graphics drivers under it run with the host's
// floating-point settings (every exception masked), whatever the program set for its own
// code; the program's settings come back afterwards.
class SdlCall {
 public:
  SdlCall() {
    callsIntoSdl.fetch_add(1);
    fegetenv(&saved_);
    fesetenv(FE_DFL_ENV);
  }
  ~SdlCall() {
    fesetenv(&saved_);
    callsIntoSdl.fetch_sub(1);
  }
  SdlCall(const SdlCall&) = delete;
  SdlCall& operator=(const SdlCall&) = delete;

 private:
  fenv_t saved_;
};

// Set once the X server has gone away or stopped answering: nothing of SDL's is touched
// again, as every call into it would fail, end the process or wait for ever.
std::atomic<bool> displayGone{false};

// While the window is being made, a request the server refuses fails the opening, and the
// program goes on as without a screen.
bool openingWindow = false;
std::string openingFailure;

void ShutdownSdlDisplay() {
  if (shutdownTarget != nullptr && callsIntoSdl.load() == 0 && !displayGone.load()) {
    shutdownTarget->Shutdown();
  }
}

// What SDL and the environment say is shown, not obeyed, on the terminal.
void Report(const std::string& text) {
  std::string line = VisibleText(text) + "\n";
  WriteToHostErrorStream(line.data(), line.size());
}

void OnX11Failure(const char* what, bool lost) {
  if (!lost && openingWindow) {
    if (openingFailure.empty()) openingFailure = what;
    return;
  }
  displayGone.store(true);
  Report(std::string(lost ? "The display is gone: " : "The display failed: ") + what + ".");
  EndHostProcess(4);
}

bool Named(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && value[0] != '\0';
}

// SDL numbers keys by their USB usages, so its scan code is the event's usage as it stands.
static_assert(SDL_SCANCODE_A == usage::kA && SDL_SCANCODE_0 == usage::k0 &&
              SDL_SCANCODE_ESCAPE == usage::kEscape && SDL_SCANCODE_F12 == usage::kF12 &&
              SDL_SCANCODE_KP_PERIOD == usage::kKeypadPeriod &&
              SDL_SCANCODE_LCTRL == usage::kLeftCtrl && SDL_SCANCODE_RGUI == usage::kRightWindows);

// The screen an X display name picks: "host:display.screen", 0 when it names none.
int XScreenNamed(const char* display) {
  const char* colon = display == nullptr ? nullptr : std::strrchr(display, ':');
  const char* dot = colon == nullptr ? nullptr : std::strchr(colon, '.');
  return dot == nullptr ? 0 : std::atoi(dot + 1);
}

uint16_t Modifiers(uint16_t sdl) {
  uint16_t mods = 0;
  if (sdl & KMOD_SHIFT) mods |= kModShift;
  if (sdl & KMOD_CTRL) mods |= kModCtrl;
  if (sdl & KMOD_ALT) mods |= kModAlt;
  if (sdl & KMOD_CAPS) mods |= kModCaps;
  if (sdl & KMOD_NUM) mods |= kModNum;
  return mods;
}

PointerButton Button(uint8_t sdl) {
  switch (sdl) {
    case SDL_BUTTON_LEFT:
      return PointerButton::Left;
    case SDL_BUTTON_MIDDLE:
      return PointerButton::Middle;
    case SDL_BUTTON_RIGHT:
      return PointerButton::Right;
    default:
      return PointerButton::None;
  }
}

uint8_t ButtonsOf(uint32_t sdlState) {
  uint8_t held = 0;
  if (sdlState & SDL_BUTTON_LMASK) held |= ButtonBit(PointerButton::Left);
  if (sdlState & SDL_BUTTON_MMASK) held |= ButtonBit(PointerButton::Middle);
  if (sdlState & SDL_BUTTON_RMASK) held |= ButtonBit(PointerButton::Right);
  return held;
}

// The buttons the host's pointer holds, asked of the host itself: SDL's own record keeps a
// button down whose release went to another window.
uint8_t HostButtonsHeld() {
  return ButtonsOf(SDL_GetGlobalMouseState(nullptr, nullptr));
}

// A renderer costs a texture upload and a draw each frame: cheap on a graphics processor,
// dear in a software rasteriser, which is all OpenGL can be without a render node.
bool HostHasRenderNode() {
  for (int node = 128; node < 192; ++node) {
    const std::string path = "/dev/dri/renderD" + std::to_string(node);
    if (access(path.c_str(), R_OK | W_OK) == 0) return true;
  }
  return false;
}

bool PresentThroughWindowSurface() {
  return !Named("SDL_RENDER_DRIVER") && !HostHasRenderNode();
}

}  // namespace

bool SdlDisplay::StartVideo() {
  if (videoTried_) return videoUp_;
  videoTried_ = true;
  const bool driverNamed = Named("SDL_VIDEODRIVER");
  if (!driverNamed && !Named("DISPLAY") && !Named("WAYLAND_DISPLAY")) {
    videoFailure_ = "No screen to show the window on: neither DISPLAY nor WAYLAND_DISPLAY is set.";
    return false;
  }
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // A Wayland program cannot move the pointer. Asked to, SDL pretends: it locks the pointer
  // and adds up relative motion from then on, the move that brings the lock counted twice
  // and every position clamped to the window, so that the pointer it reports stays off the
  // host's for good. Positions come from the host's events only.
  SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_EMULATE_MOUSE_WARP, "0");
  // The screen the environment names, and no other: SDL would otherwise fall back to its
  // offscreen driver when the X server does not answer, and the reason would be lost.
  if (!driverNamed) SDL_SetHint(SDL_HINT_VIDEODRIVER, Named("DISPLAY") ? "x11" : "wayland");
  // SDL lists the outputs of every X screen from (0, 0) on and puts the window on the first
  // it finds there, whatever screen DISPLAY names; without XRandR it knows the named screen
  // only.
  if (XScreenNamed(std::getenv("DISPLAY")) != 0) SDL_SetHint(SDL_HINT_VIDEO_X11_XRANDR, "0");
  // A server that is still starting, or too busy to answer at once, gets two more tries.
  int initResult = SDL_InitSubSystem(SDL_INIT_VIDEO);
  for (int retry = 0; retry < 2 && initResult != 0 && !driverNamed; ++retry) {
    SDL_Delay(100);
    initResult = SDL_InitSubSystem(SDL_INIT_VIDEO);
  }
  if (initResult != 0) {
    videoFailure_ = std::string("No screen to show the window on: ") + SDL_GetError();
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver != nullptr && std::strcmp(driver, "x11") == 0) CatchX11Failures(OnX11Failure);
  shutdownTarget = this;
  AddShutdownHook(ShutdownSdlDisplay);
  videoUp_ = true;
  hadScreen_ = true;
  return true;
}

ScreenSize SdlDisplay::DesktopSize() {
  SdlCall sdlCall;
  if (!StartVideo()) return ScreenSize{0, 0};
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return ScreenSize{0, 0};
  return ScreenSize{static_cast<uint32_t>(mode.w), static_cast<uint32_t>(mode.h)};
}

bool SdlDisplay::Open() {
  SdlCall sdlCall;
  if (window_ != nullptr) return true;
  if (!StartVideo()) {
    Report(videoFailure_);
    return false;
  }
  ScreenSize desktop = DesktopSize();
  openingWindow = true;
  openingFailure.clear();
  bool opened = MakeWindow(desktop);
  if (opened && !openingFailure.empty()) {
    Close();  // still opening: what the server refuses here is not reported again
    Report("The window could not be made: " + openingFailure + ".");
    opened = false;
  }
  openingWindow = false;
  return opened;
}

bool SdlDisplay::MakeWindow(ScreenSize desktop) {
  // Where no window manager runs, a full-screen request alone leaves the window at the size
  // asked for: ask for the whole desktop at its origin. On X11 the request is the window's
  // state when it is mapped; SDL's full-screen flag would wait 100 ms after the window is
  // shown for a change of size that never comes, the window having the desktop's already.
  // Resizable, or SDL pins the window's least and greatest size to the first screen's, and a
  // window manager keeps it at that size when the screen changes.
  window_ = SDL_CreateWindow(
      "karn", 0, 0, static_cast<int>(desktop.width), static_cast<int>(desktop.height),
      SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ == nullptr) {
    Report(std::string("The window could not be made: ") + SDL_GetError());
    return false;
  }
  // On an X screen of 256 colours SDL knows the window's pixels only when it is told the
  // screen's visual: the window is made again with it.
  const char* visualNamed = SDL_GetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID);
  if (const std::string visual = X11EightBitVisual(window_);
      !visual.empty() && SDL_GetWindowPixelFormat(window_) == SDL_PIXELFORMAT_UNKNOWN &&
      (visualNamed == nullptr || visual != visualNamed)) {
    SDL_DestroyWindow(window_);
    SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, visual.c_str());
    return MakeWindow(desktop);
  }
  // A driver that shows nothing, even one the environment names, is no screen: the program
  // would run unseen and never get a key.
  if (!WindowIsShownSomewhere(window_)) {
    videoFailure_ = std::string("No screen to show the window on: the video driver \"") +
                    SDL_GetCurrentVideoDriver() + "\" shows nothing.";
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoUp_ = false;
    hadScreen_ = false;
    Report(videoFailure_);
    return false;
  }
  if (!AskFullScreenWhenMapped(window_)) {
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  if (PresentThroughWindowSurface()) {
    // The window's own surface, not one SDL would make of a texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    surface_.Attach(window_);
  }
  if (!surface_.Attached() && !OpenRenderer() && !surface_.Attach(window_)) {
    Report(std::string("The window could not be drawn in: ") + SDL_GetError());
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return false;
  }
  SDL_ShowCursor(pointerShown_ ? SDL_ENABLE : SDL_DISABLE);
  x11Connection_ = X11ConnectionOf(window_);
  x11Window_ = X11WindowIdOf(window_);
  X11WatchScreenSize(window_);
  return true;
}

bool SdlDisplay::OpenRenderer() {
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  return renderer_ != nullptr;
}

void SdlDisplay::Show(bool shown) {
  SdlCall sdlCall;
  if (window_ == nullptr) return;
  if (shown) {
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    if (surface_.Attached()) {
      surface_.Shown();
    } else {
      Redraw();
    }
  } else {
    SDL_HideWindow(window_);
  }
}

void SdlDisplay::Close() {
  SdlCall sdlCall;
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  surface_.Detach();
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  x11Connection_ = -1;
  x11Window_ = 0;
  shownBefore_ = false;
  modeWidth_ = modeHeight_ = 0;
}

void SdlDisplay::Shutdown() {
  SdlCall sdlCall;
  // A stopped X server would hold the way out for ever: the window and the connection are
  // left to it, and it takes them back when the process ends.
  if (!X11ServerAnswers(kShutdownAnswerMilliseconds)) {
    displayGone.store(true);
    return;
  }
  Close();
  if (videoUp_) SDL_Quit();
  ForgetX11Connection();
  videoUp_ = false;
}

void SdlDisplay::SetMode(uint32_t width, uint32_t height) {
  SdlCall sdlCall;
  if (surface_.Attached()) {
    modeWidth_ = width;
    modeHeight_ = height;
    surface_.SetMode(width, height);  // the window is drawn again with the mode's first frame
    if (width == 0 || height == 0) surface_.Redraw();
    return;
  }
  if (renderer_ == nullptr) return;
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  modeWidth_ = width;
  modeHeight_ = height;
  if (width != 0 && height != 0) {
    SDL_RenderSetLogicalSize(renderer_, static_cast<int>(width), static_cast<int>(height));
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 static_cast<int>(width), static_cast<int>(height));
    if (texture_ != nullptr) {
      void* pixels = nullptr;
      int pitch = 0;
      if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
        std::memset(pixels, 0, static_cast<size_t>(pitch) * height);
        SDL_UnlockTexture(texture_);
      }
    }
  } else {
    SDL_RenderSetLogicalSize(renderer_, 0, 0);
  }
  Redraw();
}

void SdlDisplay::Redraw() {
  if (surface_.Attached()) {
    surface_.Redraw();
    return;
  }
  if (renderer_ == nullptr) return;
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (texture_ != nullptr) SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

void SdlDisplay::Present(const PageView& page, const PageRect& changed) {
  SdlCall sdlCall;
  if (surface_.Attached()) {
    surface_.Present(page, changed);
    return;
  }
  if (texture_ == nullptr || page.width != modeWidth_ || page.height != modeHeight_) return;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
  converter_.Convert(page, static_cast<uint32_t*>(pixels), pitch / 4);
  SDL_UnlockTexture(texture_);
  Redraw();
}

ModePlacement SdlDisplay::Placement() const {
  if (surface_.Attached()) return surface_.Placement();
  int windowWidth = 0;
  int windowHeight = 0;
  if (window_ != nullptr) SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
  return PlaceMode(static_cast<uint32_t>(windowWidth), static_cast<uint32_t>(windowHeight),
                   modeWidth_, modeHeight_, false);
}

// A renderer with a logical size hands SDL's events over in mode pixels already; the window
// surface leaves them in window pixels.
void SdlDisplay::ToMode(int32_t& x, int32_t& y) const {
  int width = static_cast<int>(modeWidth_);
  int height = static_cast<int>(modeHeight_);
  if (surface_.Attached() && width != 0 && height != 0) {
    const ModePlacement placement = Placement();
    x = static_cast<int32_t>(std::floor((x - placement.left) / placement.scale));
    y = static_cast<int32_t>(std::floor((y - placement.top) / placement.scale));
  }
  if (width == 0 && window_ != nullptr) SDL_GetWindowSize(window_, &width, &height);
  x = std::clamp(x, 0, std::max(width - 1, 0));
  y = std::clamp(y, 0, std::max(height - 1, 0));
}

bool SdlDisplay::Translate(const SDL_Event& sdl, DisplayEvent& event) {
  event = DisplayEvent{};
  switch (sdl.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      event.kind = sdl.type == SDL_KEYDOWN ? DisplayEventKind::KeyDown : DisplayEventKind::KeyUp;
      event.usage = static_cast<uint16_t>(sdl.key.keysym.scancode);
      const SDL_Keycode sym = sdl.key.keysym.sym;
      event.layoutCharacter = (sym & SDLK_SCANCODE_MASK) != 0 ? 0 : static_cast<uint32_t>(sym);
      event.modifiers = Modifiers(sdl.key.keysym.mod);
      event.repeat = sdl.key.repeat != 0;
      if (sdl.type == SDL_KEYDOWN) TakeTypedText(event);
      if (event.usage < altGrLevelKeys_.size()) {
        const bool onAltGrLevel = sdl.type == SDL_KEYDOWN
                                      ? TypedOnTheAltGrLevel(sdl.key.keysym.mod, event)
                                      : altGrLevelKeys_[event.usage];
        altGrLevelKeys_[event.usage] = sdl.type == SDL_KEYDOWN && onAltGrLevel;
        if (onAltGrLevel) event.modifiers = (event.modifiers & ~kModAlt) | kModAltGr;
      }
      return true;
    }
    case SDL_TEXTINPUT:
      event.kind = DisplayEventKind::TextInput;
      std::memcpy(event.text, sdl.text.text, strnlen(sdl.text.text, sizeof event.text - 1));
      return true;
    case SDL_MOUSEMOTION:
      event.kind = DisplayEventKind::PointerMotion;
      event.x = sdl.motion.x;
      event.y = sdl.motion.y;
      ToMode(event.x, event.y);
      if (releasedElsewhere_ != 0) TakePressSdlDropped(event);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      event.kind = sdl.type == SDL_MOUSEBUTTONDOWN ? DisplayEventKind::ButtonDown
                                                   : DisplayEventKind::ButtonUp;
      event.button = Button(sdl.button.button);
      if (sdl.type == SDL_MOUSEBUTTONUP) releasedElsewhere_ &= ~ButtonBit(event.button);
      if (sdl.type == SDL_MOUSEBUTTONDOWN) TakeFocusWithoutWindowManager(true);
      event.x = sdl.button.x;
      event.y = sdl.button.y;
      ToMode(event.x, event.y);
      return event.button != PointerButton::None;
    case SDL_WINDOWEVENT:
      switch (sdl.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          event.kind = sdl.window.event == SDL_WINDOWEVENT_FOCUS_LOST
                           ? DisplayEventKind::FocusLost
                           : DisplayEventKind::FocusGained;
          event.buttonsHeld = HostButtonsHeld();
          releasedElsewhere_ = ButtonsOf(SDL_GetMouseState(nullptr, nullptr)) & ~event.buttonsHeld;
          return true;
        case SDL_WINDOWEVENT_ENTER:
          TakeFocusWithoutWindowManager(false);
          return false;
        case SDL_WINDOWEVENT_SHOWN:
          // Mapped again by another client: the window manager dropped the full-screen state
          // when the window was withdrawn.
          if (shownBefore_) X11AskFullScreen(window_, false);
          shownBefore_ = true;
          return false;
        case SDL_WINDOWEVENT_MINIMIZED:
          event.kind = DisplayEventKind::Minimised;
          return true;
        case SDL_WINDOWEVENT_CLOSE:
          event.kind = DisplayEventKind::CloseRequest;
          return true;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          Redraw();
          return false;
        default:
          return false;
      }
    case SDL_QUIT:
      event.kind = DisplayEventKind::Quit;
      return true;
    case SDL_SYSWMEVENT: {
      // The screen changed size: where no window manager runs, nothing else makes the window
      // cover it again. The size change of the window then scales the mode again.
      int width = 0;
      int height = 0;
      if (X11ScreenSizeChange(sdl, window_, width, height)) {
        if (X11WithoutWindowManager(window_)) {
          X11CoverScreen(window_, width, height);
        } else {
          X11AskFullScreen(window_, true);
        }
      }
      return false;
    }
    default:
      return false;
  }
}

// SDL hands what a key typed on the user's layout (AltGr, dead keys and Compose applied) to
// the text input event it makes of the same key press, next in its queue.
void SdlDisplay::TakeTypedText(DisplayEvent& key) {
  key.typedByLayout = true;
  SDL_Event next;
  if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1 ||
      next.type != SDL_TEXTINPUT) {
    return;
  }
  SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
  std::memcpy(key.text, next.text.text, strnlen(next.text.text, sizeof key.text - 1));
}

// SDL reports AltGr as the right Alt. The key is on the layout's AltGr level when, with the
// right Alt held, it typed a character that is not its own (AltGr+Q is @ on a German
// keyboard; Alt+Q is q on a US one).
bool SdlDisplay::TypedOnTheAltGrLevel(uint16_t sdlModifiers, const DisplayEvent& key) {
  if ((sdlModifiers & KMOD_RALT) == 0 || (sdlModifiers & KMOD_LALT) != 0) return false;
  char32_t typed = 0;
  if (DecodeUtf8(key.text, typed) == 0) return false;
  const char32_t own = key.layoutCharacter;
  const char32_t ownUpper = own >= 'a' && own <= 'z' ? own - 'a' + 'A' : own;
  return typed != own && typed != ownUpper;
}

// Where no window manager runs, nothing gives the focus back once another window took it:
// a click in the window takes it, and so does the pointer entering it while no window has it.
void SdlDisplay::TakeFocusWithoutWindowManager(bool click) {
  if (window_ == nullptr || (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0) return;
  if (!X11WithoutWindowManager(window_)) return;
  if (!click && !X11FocusOnNoWindow(window_)) return;
  SDL_SetWindowInputFocus(window_);
}

// SDL drops the next press of a button it still holds: the motion that shows the host
// holding it again becomes that press.
void SdlDisplay::TakePressSdlDropped(DisplayEvent& motion) {
  const uint8_t pressed = releasedElsewhere_ & HostButtonsHeld();
  for (PointerButton button : {PointerButton::Left, PointerButton::Right, PointerButton::Middle}) {
    if ((pressed & ButtonBit(button)) == 0) continue;
    releasedElsewhere_ &= ~ButtonBit(button);
    motion.kind = DisplayEventKind::ButtonDown;
    motion.button = button;
    return;
  }
}

bool SdlDisplay::PollEvent(DisplayEvent& event) {
  SdlCall sdlCall;
  if (!videoUp_) return false;
  SDL_Event sdl;
  while (SDL_PollEvent(&sdl)) {
    if (Translate(sdl, event)) return true;
  }
  return false;
}

bool SdlDisplay::WaitEvent(DisplayEvent& event, uint32_t timeoutMilliseconds) {
  SdlCall sdlCall;
  if (!videoUp_) {
    SDL_Delay(timeoutMilliseconds);
    return false;
  }
  if (x11Connection_ >= 0) {
    // Once SDL has read all the X server sent (and flushed what it had to send), only the
    // connection can bring more: a wait on it costs one look at SDL's queue, not several.
    if (PollEvent(event)) return true;
    pollfd connection{x11Connection_, POLLIN, 0};
    if (poll(&connection, 1, static_cast<int>(timeoutMilliseconds)) <= 0) return false;
    return PollEvent(event);
  }
  SDL_Event sdl;
  if (SDL_WaitEventTimeout(&sdl, static_cast<int>(timeoutMilliseconds)) == 0) return false;
  return Translate(sdl, event) || PollEvent(event);
}

void SdlDisplay::SetTitle(const char* title) {
  SdlCall sdlCall;
  if (window_ != nullptr) SDL_SetWindowTitle(window_, title);
}

void SdlDisplay::ShowPointer(bool shown) {
  SdlCall sdlCall;
  pointerShown_ = shown;
  if (videoUp_) SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

bool SdlDisplay::WarpPointer(int32_t x, int32_t y) {
  SdlCall sdlCall;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver != nullptr && std::strcmp(driver, "wayland") == 0) return false;
  if (window_ == nullptr) return true;
  const ModePlacement placement = Placement();
  SDL_WarpMouseInWindow(window_, static_cast<int>(placement.left + (x + 0.5) * placement.scale),
                        static_cast<int>(placement.top + (y + 0.5) * placement.scale));
  return true;
}

bool SdlDisplay::ShowMessageBox(const char* caption, const char* text) {
  SdlCall sdlCall;
  if (!hadScreen_ || displayGone.load()) return false;
  // A dialog under a full-screen window would never be seen. A fault or signal that
  // interrupted a call into SDL leaves SDL alone: the window goes through a connection of its
  // own.
  const bool interruptedSdl = callsIntoSdl.load() > 1;
  if (window_ != nullptr && !interruptedSdl) SDL_HideWindow(window_);
  if (window_ != nullptr && interruptedSdl) X11HideWindowFromOutside(x11Window_);
  if (videoUp_ && !interruptedSdl) SDL_ShowCursor(SDL_ENABLE);
  // SDL shows a message box with or without its video subsystem, on an X connection of the
  // box's own; without a window manager nothing would give it the focus, and Return would
  // not answer it. A busy X server now and then closes a new connection before answering it:
  // the box gets two more tries.
  X11FocusWindowOnceShown(caption);
  bool shown = false;
  for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
    shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr) == 0;
    if (!shown) SDL_Delay(100);
  }
  X11StopFocusingWindow();
  return shown;
}

}  // namespace device
