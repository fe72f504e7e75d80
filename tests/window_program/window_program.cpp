// A small windowed program on the window manager and DirectDraw: it opens a full-screen
// mode, draws a band of colours and a frame, and writes one line to standard output for
// every message its window procedure receives. It draws a dot where the pointer is and a
// square where the left button went down; it refuses to close; WM_QUIT ends it with the
// quit's exit code.
//
//   window_program [width height bits] [--draw] [--message-box] [--fault]
//
// --draw changes the page on every pass (a program that draws all the time) and writes
// "frames N" once a second; --message-box shows a message box when M is pressed; --fault
// divides by zero when F is pressed (a run-time error, reported in a message box). It is a
// windowed program of the run-time library, whose start-up gives the quit signals to the
// window system. S makes it stop reading its messages for good.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "device/clock/clock.h"
#include "lib/runtime/startup.h"
#include "platform/win32/ddraw.h"
#include "platform/win32/user32.h"
#include "platform/win32/window_system.h"
#include "tests/window/message_names.h"

namespace karn {
extern const bool IsConsoleProgram = false;
}

namespace {

using namespace win32;

IDirectDraw* directDraw = nullptr;
IDirectDraw2* directDraw2 = nullptr;
IDirectDrawSurface* primary = nullptr;
IDirectDrawPalette* palette = nullptr;
BYTE* page = nullptr;
LONG pitch = 0;
DWORD width = 640;
DWORD height = 480;
DWORD bits = 8;
bool messageBoxOnM = false;
bool faultOnF = false;
volatile int32_t zero = 0;

// Faults on purpose: not checked by the sanitizers, which would report it themselves.
__attribute__((noinline, no_sanitize("undefined", "address"))) void Divide() {
  zero = 1000 / zero;
}

void Echo(UINT message, WPARAM wParam, LPARAM lParam) {
  std::printf("%s 0x%lX 0x%lX\n", karn::testing::MessageName(message).c_str(),
              static_cast<unsigned long>(wParam), static_cast<unsigned long>(lParam));
  std::fflush(stdout);
}

void Plot(LONG x, LONG y, BYTE colour) {
  if (x < 0 || y < 0 || static_cast<DWORD>(x) >= width || static_cast<DWORD>(y) >= height) return;
  const DWORD bytes = (bits + 1) / 8;
  BYTE* pixel = page + y * pitch + x * bytes;
  if (bytes == 1) {
    *pixel = colour;
  } else {
    std::memset(pixel, colour == 0 ? 0 : 0xFF, bytes);
  }
}

void Square(LONG x, LONG y, LONG size, BYTE colour) {
  for (LONG dy = 0; dy < size; ++dy) {
    for (LONG dx = 0; dx < size; ++dx) Plot(x + dx, y + dy, colour);
  }
}

void DrawScene() {
  // A band of all 256 colours along the bottom and a white frame around the screen.
  for (DWORD y = height - height / 8; y < height; ++y) {
    for (DWORD x = 0; x < width; ++x) Plot(x, y, static_cast<BYTE>(x * 256 / width));
  }
  for (DWORD x = 0; x < width; ++x) {
    Plot(x, 0, 15);
    Plot(x, height - height / 8 - 1, 15);
  }
  for (DWORD y = 0; y < height - height / 8; ++y) {
    Plot(0, y, 15);
    Plot(width - 1, y, 15);
  }
}

LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Echo(message, wParam, lParam);
  const LONG x = static_cast<int16_t>(lParam & 0xFFFF);
  const LONG y = static_cast<int16_t>((lParam >> 16) & 0xFFFF);
  switch (message) {
    case WM_CLOSE:
      return 0;  // a full-screen program decides itself when to close
    case WM_MOUSEMOVE:
      if (page != nullptr) Plot(x, y, 14);
      return 0;
    case WM_LBUTTONDOWN:
      if (page != nullptr) Square(x - 4, y - 4, 9, 12);
      return 0;
    case WM_CHAR:
      if (messageBoxOnM && (wParam == 'm' || wParam == 'M')) {
        MessageBoxExA(nullptr, "The window program asks.", "Question", MB_OK, 0);
        std::printf("message box dismissed\n");
        std::fflush(stdout);
      }
      if (faultOnF && (wParam == 'f' || wParam == 'F')) Divide();
      if (wParam == 's' || wParam == 'S') {
        std::printf("stalled\n");  // a program that no longer reads its messages
        std::fflush(stdout);
        for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

bool OpenMode(HWND window) {
  if (DirectDrawCreate(nullptr, &directDraw, nullptr) != DD_OK) return false;
  void* second = nullptr;
  if (directDraw->QueryInterface(IID_IDirectDraw2, &second) != DD_OK) return false;
  directDraw2 = static_cast<IDirectDraw2*>(second);
  if (directDraw->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN) != DD_OK) {
    return false;
  }
  HRESULT result = directDraw2->SetDisplayMode(width, height, bits, 0, DDSDM_STANDARDVGAMODE);
  if (result != DD_OK) {
    std::printf("SetDisplayMode failed 0x%X\n", static_cast<unsigned>(result));
    return false;
  }
  DDSURFACEDESC description{};
  description.dwSize = sizeof(description);
  description.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  description.dwBackBufferCount = 1;
  description.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  if (directDraw2->CreateSurface(&description, &primary, nullptr) != DD_OK) return false;
  DDSURFACEDESC locked{};
  locked.dwSize = sizeof(locked);
  if (primary->Lock(nullptr, &locked, 0, nullptr) != DD_OK) return false;
  primary->Unlock(locked.lpSurface);
  page = static_cast<BYTE*>(locked.lpSurface);
  pitch = locked.lPitch;
  std::memset(page, 0, static_cast<size_t>(pitch) * height);
  if (bits == 8) {
    // The 16 standard colours, then a grey ramp.
    static const BYTE standard[16][3] = {
        {0, 0, 0},     {0, 0, 168},    {0, 168, 0},    {0, 168, 168},
        {168, 0, 0},   {168, 0, 168},  {168, 84, 0},   {168, 168, 168},
        {84, 84, 84},  {84, 84, 252},  {84, 252, 84},  {84, 252, 252},
        {252, 84, 84}, {252, 84, 252}, {252, 252, 84}, {252, 252, 252}};
    PALETTEENTRY entries[256];
    for (int i = 0; i < 256; ++i) {
      const BYTE level = static_cast<BYTE>(i);
      entries[i] = i < 16 ? PALETTEENTRY{standard[i][0], standard[i][1], standard[i][2], 0}
                          : PALETTEENTRY{level, level, static_cast<BYTE>(255 - level), 0};
    }
    if (directDraw->CreatePalette(DDPCAPS_8BIT, entries, &palette, nullptr) == DD_OK) {
      primary->SetPalette(palette);
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool drawAll = false;
  int positional = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--draw") == 0) {
      drawAll = true;
    } else if (std::strcmp(argv[i], "--message-box") == 0) {
      messageBoxOnM = true;
    } else if (std::strcmp(argv[i], "--fault") == 0) {
      faultOnF = true;
    } else {
      DWORD value = static_cast<DWORD>(std::strtoul(argv[i], nullptr, 10));
      (positional == 0 ? width : positional == 1 ? height : bits) = value;
      ++positional;
    }
  }
  karn::StartRuntime();

  WNDCLASSA windowClass{};
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = Procedure;
  windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.lpszClassName = "KARN_WINDOW_PROGRAM";
  if (RegisterClassA(&windowClass) == 0) return 1;
  std::printf("screen %d x %d\n", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  HWND window = CreateWindowExA(WS_EX_TOPMOST, "KARN_WINDOW_PROGRAM", argv[0], WS_POPUP, 0, 0,
                                GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                nullptr, nullptr, nullptr, nullptr);
  if (window == nullptr) {
    std::printf("no window\n");
    return 2;
  }
  ShowWindow(window, SW_SHOW);
  if (!OpenMode(window)) {
    std::printf("no mode\n");
    return 3;
  }
  std::printf("mode %u x %u x %u, screen %d x %d\n", width, height, bits,
              GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  DrawScene();
  ShowCursor(FALSE);
  SetCursorPos(static_cast<int>(width / 2), static_cast<int>(height / 2));
  std::fflush(stdout);

  MSG message{};
  uint64_t lastReport = device::CurrentClock().MonotonicNanoseconds();
  uint64_t framesAtReport = window_system::FramesPresented();
  DWORD pass = 0;
  for (;;) {
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        Echo(message.message, message.wParam, message.lParam);
        if (palette != nullptr) palette->Release();
        primary->Release();
        directDraw2->Release();
        directDraw->Release();
        DestroyWindow(window);
        return static_cast<int>(message.wParam);
      }
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    if (drawAll) {
      // A moving bar: every pass changes the page.
      ++pass;
      const LONG column = static_cast<LONG>(pass % width);
      for (DWORD y = 10; y < 60; ++y) {
        Plot((column + width - 1) % width, y, 0);
        Plot(column, y, 10);
      }
      const uint64_t now = device::CurrentClock().MonotonicNanoseconds();
      if (now - lastReport >= 1'000'000'000u) {
        const uint64_t frames = window_system::FramesPresented();
        std::printf("frames %llu\n", static_cast<unsigned long long>(frames - framesAtReport));
        std::fflush(stdout);
        framesAtReport = frames;
        lastReport = now;
      }
    }
  }
}
