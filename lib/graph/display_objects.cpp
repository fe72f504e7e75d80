/*
 * Obtains and gives up the DirectDraw COM references that the graphics library keeps in these
 * globals. Release goes from the dependent objects, palette and surfaces, to the display object
 * itself, and nulls each pointer it gives up, so repeating the call releases nothing twice.
 */
#include "lib/graph/display_objects.h"

namespace karn {

win32::IDirectDraw* DirectDrawObject = nullptr;
win32::IDirectDraw2* DirectDraw2Object = nullptr;
bool DisplayObjectReady = false;
bool HasDirectDraw2 = false;
win32::IDirectDrawSurface* PrimarySurface = nullptr;
win32::IDirectDrawSurface* BackBufferSurface = nullptr;
win32::IDirectDrawPalette* PaletteObject = nullptr;

bool CreateDisplayObject() {
  win32::IDirectDraw* created = nullptr;
  if (win32::DirectDrawCreate(nullptr, &created, nullptr) != win32::DD_OK) return false;
  DirectDrawObject = created;
  void* second = nullptr;
  // A successful QueryInterface adds a reference of its own, which is why ReleaseDisplayObjects
  // releases this pointer separately from DirectDrawObject.
  HasDirectDraw2 = created->QueryInterface(win32::IID_IDirectDraw2, &second) == win32::DD_OK;
  DirectDraw2Object = HasDirectDraw2 ? static_cast<win32::IDirectDraw2*>(second) : nullptr;
  return true;
}

void ReleaseDisplayObjects() {
  if (PaletteObject != nullptr) {
    PaletteObject->Release();
    PaletteObject = nullptr;
  }
  if (PrimarySurface != nullptr) {
    PrimarySurface->Release();
    PrimarySurface = nullptr;
    BackBufferSurface = nullptr;
  }
  if (HasDirectDraw2 && DirectDraw2Object != nullptr) {
    DirectDraw2Object->Release();
    DirectDraw2Object = nullptr;
  }
  if (DirectDrawObject != nullptr) {
    DirectDrawObject->Release();
    DirectDrawObject = nullptr;
  }
}

}  // namespace karn
