// The display set-up of a mode set: exclusive level, mode, surfaces and their memory.

#include <cstring>

#include "lib/graph/colours.h"
#include "lib/graph/display_mode.h"
#include "lib/graph/display_objects.h"
#include "lib/graph/graph_state.h"
#include "lib/graph/graphics_window.h"
#include "lib/graph/palette.h"

namespace karn {
namespace {

win32::DDSURFACEDESC EmptyDescription() {
  win32::DDSURFACEDESC description;
  std::memset(&description, 0, sizeof description);
  description.dwSize = sizeof description;
  return description;
}

// Locks the whole surface once and unlocks it at once; the memory stays valid until the
// surface is released, and every drawing routine uses it from then on.
bool TakeMemory(win32::IDirectDrawSurface* surface, win32::DDSURFACEDESC* description) {
  *description = EmptyDescription();
  if (surface->Lock(nullptr, description, 0, nullptr) != win32::DD_OK) return false;
  surface->Unlock(description->lpSurface);
  return true;
}

}  // namespace

bool OpenDisplaySurfaces(win32::HWND window, int32_t width, int32_t height, int32_t bitsPerPixel) {
  const auto w = static_cast<win32::DWORD>(width);
  const auto h = static_cast<win32::DWORD>(height);
  const auto bits = static_cast<win32::DWORD>(bitsPerPixel);
  if (DirectDrawObject->SetCooperativeLevel(
          window, win32::DDSCL_EXCLUSIVE | win32::DDSCL_FULLSCREEN) != win32::DD_OK) {
    return false;
  }
  const win32::HRESULT modeSet = HasDirectDraw2 ? DirectDraw2Object->SetDisplayMode(
                                                      w, h, bits, 0, win32::DDSDM_STANDARDVGAMODE)
                                                : DirectDrawObject->SetDisplayMode(w, h, bits);
  if (modeSet != win32::DD_OK) return false;

  win32::DDSURFACEDESC request = EmptyDescription();
  request.dwFlags = win32::DDSD_CAPS | win32::DDSD_BACKBUFFERCOUNT;
  request.dwBackBufferCount = 1;
  request.ddsCaps.dwCaps =
      win32::DDSCAPS_PRIMARYSURFACE | win32::DDSCAPS_FLIP | win32::DDSCAPS_COMPLEX;
  const win32::HRESULT created =
      HasDirectDraw2 ? DirectDraw2Object->CreateSurface(&request, &PrimarySurface, nullptr)
                     : DirectDrawObject->CreateSurface(&request, &PrimarySurface, nullptr);
  if (created != win32::DD_OK) return false;
  win32::DDSCAPS backBuffer{win32::DDSCAPS_BACKBUFFER};
  if (PrimarySurface->GetAttachedSurface(&backBuffer, &BackBufferSurface) != win32::DD_OK) {
    return false;
  }

  win32::DDSURFACEDESC front;
  win32::DDSURFACEDESC back;
  if (!TakeMemory(PrimarySurface, &front)) return false;
  FrontPageAddress = static_cast<uint8_t*>(front.lpSurface);
  if (!TakeMemory(BackBufferSurface, &back)) return false;
  BackPageAddress = static_cast<uint8_t*>(back.lpSurface);
  Pitch = front.lPitch;
  DerivePixelFormatFields(front.ddpfPixelFormat.dwRBitMask, front.ddpfPixelFormat.dwGBitMask,
                          front.ddpfPixelFormat.dwBBitMask);
  DefaultPalette = BuiltInPalette;
  return true;
}

}  // namespace karn
