#pragma once
// Private to the DirectDraw substitute: the objects behind the interfaces and the display
// they share.

#include <memory>
#include <vector>

#include "platform/win32/ddraw_driver.h"

namespace win32::ddraw_detail {

class DisplayObject;
class Surface;

// The one display every display object shares.
struct SharedDisplay {
  DisplayObject* exclusiveOwner = nullptr;
  bool modeSet = false;  // the owner set a mode (else the desktop mode is in force)
  DisplayMode mode{0, 0, 0};
  Surface* primary = nullptr;
};

SharedDisplay& Shared();
DisplayDriver& Driver();

class Palette final : public IDirectDrawPalette {
 public:
  explicit Palette(const PALETTEENTRY* entries);

  HRESULT QueryInterface(const GUID& interfaceId, void** object) override;
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override;
  HRESULT GetEntries(DWORD flags, DWORD base, DWORD count, PALETTEENTRY* entries) override;
  HRESULT SetEntries(DWORD flags, DWORD base, DWORD count, const PALETTEENTRY* entries) override;

 private:
  ~Palette() = default;

  ULONG references_ = 1;
  PALETTEENTRY entries_[256];
};

class Surface final : public IDirectDrawSurface {
 public:
  Surface(DisplayObject* owner, const DisplayMode& mode, bool primary);
  ~Surface();

  HRESULT QueryInterface(const GUID& interfaceId, void** object) override;
  ULONG AddRef() override { return ++references_; }
  // An attached back buffer lives as long as its primary surface, whatever its count says.
  ULONG Release() override;
  HRESULT GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** attached) override;
  HRESULT Lock(RECT* rect, DDSURFACEDESC* description, DWORD flags, HANDLE event) override;
  HRESULT Unlock(void* memory) override;
  HRESULT SetPalette(IDirectDrawPalette* palette) override;

  void AttachBackBuffer(std::unique_ptr<Surface> backBuffer) {
    backBuffer_ = std::move(backBuffer);
  }
  // The display object that made the surface is gone: the surface is no longer shown.
  void Orphan() { owner_ = nullptr; }
  DisplayObject* Owner() const { return owner_; }
  const BYTE* Memory() const { return memory_.data(); }
  LONG Pitch() const { return static_cast<LONG>(pitch_); }
  DWORD Width() const { return width_; }
  DWORD Height() const { return height_; }
  DWORD BitsPerPixel() const { return bitsPerPixel_; }
  IDirectDrawPalette* AttachedPalette() const { return palette_; }

 private:
  DisplayObject* owner_;
  DWORD width_;
  DWORD height_;
  DWORD bitsPerPixel_;
  DWORD pitch_;
  bool primary_;
  ULONG references_;
  bool locked_ = false;
  std::vector<BYTE> memory_;
  IDirectDrawPalette* palette_ = nullptr;
  std::unique_ptr<Surface> backBuffer_;
};

// Makes a display object; its IDirectDraw interface carries the caller's reference.
IDirectDraw* MakeDisplayObject();

}  // namespace win32::ddraw_detail
