// The display object: one object behind the IDirectDraw and IDirectDraw2 interfaces, each
// interface a face that forwards to it.

#include <memory>

#include "platform/win32/ddraw_objects.h"

namespace win32 {

const GUID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const GUID IID_IDirectDraw = {
    0x6C14DB80, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const GUID IID_IDirectDraw2 = {
    0xB3A6F3E0, 0x2B43, 0x11CF, {0xA2, 0xDE, 0x00, 0xAA, 0x00, 0xB9, 0x33, 0x56}};

namespace ddraw_detail {

template <typename Interface>
class Face;

// The destructor is private, so the object has to live on the heap and goes away through Release.
// It owns both faces, and they share its one reference count.
class DisplayObject {
 public:
  DisplayObject();

  IDirectDraw* DirectDrawInterface();
  IDirectDraw2* DirectDraw2Interface();

  HRESULT QueryInterface(const GUID& interfaceId, void** object);
  ULONG AddRef() { return ++references_; }
  ULONG Release();
  HRESULT SetCooperativeLevel(HWND window, DWORD flags);
  HRESULT SetDisplayMode(const DisplayMode& mode, DWORD refreshRate, DWORD flags);
  HRESULT CreateSurface(DDSURFACEDESC* description, IDirectDrawSurface** surface, IUnknown* outer);
  HRESULT CreatePalette(DWORD flags, const PALETTEENTRY* entries, IDirectDrawPalette** palette,
                        IUnknown* outer);

 private:
  ~DisplayObject();
  void GiveUpDisplay();
  HRESULT ChangeMode(const DisplayMode& mode);

  // Starts at 1 for the reference MakeDisplayObject hands out. References taken through either
  // interface are counted here, so one may be released through the other.
  ULONG references_ = 1;
  // Set by either level and not cleared afterwards; CreateSurface and CreatePalette refuse to work
  // before it.
  bool cooperativeLevelSet_ = false;
  std::unique_ptr<Face<IDirectDraw>> directDraw_;
  std::unique_ptr<Face<IDirectDraw2>> directDraw2_;
};

// The calls both interfaces have.
template <typename Interface>
class FaceCalls : public Interface {
 public:
  explicit FaceCalls(DisplayObject* object) : object_(object) {}
  HRESULT QueryInterface(const GUID& id, void** out) override {
    return object_->QueryInterface(id, out);
  }
  ULONG AddRef() override { return object_->AddRef(); }
  // The last Release destroys the display object and this face with it, so nothing here may touch
  // a member after the call.
  ULONG Release() override { return object_->Release(); }
  HRESULT SetCooperativeLevel(HWND window, DWORD flags) override {
    return object_->SetCooperativeLevel(window, flags);
  }
  HRESULT CreateSurface(DDSURFACEDESC* description, IDirectDrawSurface** surface,
                        IUnknown* outer) override {
    return object_->CreateSurface(description, surface, outer);
  }
  HRESULT CreatePalette(DWORD flags, const PALETTEENTRY* entries, IDirectDrawPalette** palette,
                        IUnknown* outer) override {
    return object_->CreatePalette(flags, entries, palette, outer);
  }

 protected:
  // Not counted: the display object owns the face, and a reference back would keep both alive for
  // good.
  DisplayObject* object_;
};

// IDirectDraw sets a mode by size and depth alone.
template <>
class Face<IDirectDraw> final : public FaceCalls<IDirectDraw> {
 public:
  using FaceCalls::FaceCalls;
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) override {
    // Zero for rate and flags passes the checks in DisplayObject::SetDisplayMode, so both
    // interfaces end in the same path.
    return object_->SetDisplayMode(DisplayMode{width, height, bitsPerPixel}, 0, 0);
  }
};

// IDirectDraw2 adds the refresh rate and the flags.
template <>
class Face<IDirectDraw2> final : public FaceCalls<IDirectDraw2> {
 public:
  using FaceCalls::FaceCalls;
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD refreshRate,
                         DWORD flags) override {
    return object_->SetDisplayMode(DisplayMode{width, height, bitsPerPixel}, refreshRate, flags);
  }
};

// The faces receive this before construction is finished, which works because they only store the
// pointer.
DisplayObject::DisplayObject()
    : directDraw_(std::make_unique<Face<IDirectDraw>>(this)),
      directDraw2_(std::make_unique<Face<IDirectDraw2>>(this)) {}

// The primary surface has its own reference count and may outlive this object, so it is not
// deleted here. Orphan clears its owner pointer, which would otherwise dangle, and takes it off
// the screen.
DisplayObject::~DisplayObject() {
  SharedDisplay& shared = Shared();
  if (shared.exclusiveOwner == this) GiveUpDisplay();
  if (shared.primary != nullptr && shared.primary->Owner() == this) shared.primary->Orphan();
}

IDirectDraw* DisplayObject::DirectDrawInterface() {
  return directDraw_.get();
}
IDirectDraw2* DisplayObject::DirectDraw2Interface() {
  return directDraw2_.get();
}

// The shared state is cleared before the driver is told, so CurrentDisplayMode already answers
// with the desktop mode during GiveDisplayBack. An existing primary surface keeps the size it was
// made with.
void DisplayObject::GiveUpDisplay() {
  SharedDisplay& shared = Shared();
  shared.exclusiveOwner = nullptr;
  shared.modeSet = false;
  Driver().GiveDisplayBack();
}

HRESULT DisplayObject::QueryInterface(const GUID& interfaceId, void** object) {
  if (object == nullptr) return DDERR_INVALIDPARAMS;
  *object = nullptr;
  // IUnknown gives the same pointer whichever face is asked, as COM requires for comparing object
  // identity.
  if (interfaceId == IID_IUnknown || interfaceId == IID_IDirectDraw) {
    *object = DirectDrawInterface();
  } else if (interfaceId == IID_IDirectDraw2) {
    *object = DirectDraw2Interface();
  } else {
    return E_NOINTERFACE;
  }
  // Counted only on success; the E_NOINTERFACE path adds no reference for the caller to release.
  ++references_;
  return DD_OK;
}

ULONG DisplayObject::Release() {
  // The count is copied first because references_ is gone after the delete.
  ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT DisplayObject::SetCooperativeLevel(HWND window, DWORD flags) {
  SharedDisplay& shared = Shared();
  const DWORD exclusive = DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN;
  // The flags must match exactly: 0x11 takes the display and 0x08 shares it, while DDSCL_EXCLUSIVE
  // alone (0x10) is refused.
  if (flags == exclusive) {
    if (window == nullptr) return DDERR_INVALIDPARAMS;
    // The present owner may call again, which passes its new window to the driver.
    if (shared.exclusiveOwner != nullptr && shared.exclusiveOwner != this) {
      return DDERR_EXCLUSIVEMODEALREADYSET;
    }
    // DD_OK is 0, so any other result returns at once. Ownership is recorded only after the driver
    // agrees.
    if (HRESULT refused = Driver().TakeDisplay(window)) return refused;
    shared.exclusiveOwner = this;
  } else if (flags == DDSCL_NORMAL) {
    // An object that does not hold the display leaves the other's hold alone and merely records
    // its level.
    if (shared.exclusiveOwner == this) GiveUpDisplay();
  } else {
    return DDERR_INVALIDPARAMS;
  }
  cooperativeLevelSet_ = true;
  return DD_OK;
}

HRESULT DisplayObject::SetDisplayMode(const DisplayMode& mode, DWORD refreshRate, DWORD flags) {
  // Only the lowest bit may be set: flags 0 and 1 pass, 2 and 3 are refused.
  if ((flags & ~DDSDM_STANDARDVGAMODE) != 0) return DDERR_INVALIDPARAMS;
  if (refreshRate != 0) return DDERR_INVALIDMODE;
  return ChangeMode(mode);
}

HRESULT DisplayObject::ChangeMode(const DisplayMode& mode) {
  SharedDisplay& shared = Shared();
  if (shared.exclusiveOwner != this) return DDERR_NOEXCLUSIVEMODE;
  if (!Driver().OffersMode(mode)) return DDERR_INVALIDMODE;
  // Surfaces take their size and depth from the mode at creation, so a 640x480 primary would no
  // longer fit an 800x600 mode. The caller has to release it first.
  if (shared.primary != nullptr) return DDERR_SURFACEBUSY;
  // Mode and flag are stored before the driver hears of them, so CurrentDisplayMode gives the new
  // mode if asked during ModeSet.
  shared.mode = mode;
  shared.modeSet = true;
  Driver().ModeSet(mode);
  return DD_OK;
}

HRESULT DisplayObject::CreateSurface(DDSURFACEDESC* description, IDirectDrawSurface** surface,
                                     IUnknown* outer) {
  if (surface == nullptr) return DDERR_INVALIDPARAMS;
  *surface = nullptr;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  // The size is tested before the other fields are read, since a different dwSize means a
  // different structure layout.
  if (description == nullptr || description->dwSize != sizeof(DDSURFACEDESC) ||
      (description->dwFlags & DDSD_CAPS) == 0) {
    return DDERR_INVALIDPARAMS;
  }
  SharedDisplay& shared = Shared();
  if (!cooperativeLevelSet_) return DDERR_NOCOOPERATIVELEVELSET;
  const DWORD caps = description->ddsCaps.dwCaps;
  if ((caps & DDSCAPS_PRIMARYSURFACE) == 0) return DDERR_UNSUPPORTED;
  // The limit spans all display objects, because the primary pointer is shared.
  if (shared.primary != nullptr) return DDERR_PRIMARYSURFACEALREADYEXISTS;
  const bool flipping = (caps & DDSCAPS_FLIP) != 0;
  const bool countGiven = (description->dwFlags & DDSD_BACKBUFFERCOUNT) != 0;
  if (flipping) {
    // A flipping primary needs DDSCAPS_COMPLEX and a back buffer count of exactly 1. Caps 0x218
    // with count 1 pass; count 0 is invalid and count 2 is unsupported.
    if ((caps & DDSCAPS_COMPLEX) == 0 || !countGiven || description->dwBackBufferCount == 0) {
      return DDERR_INVALIDPARAMS;
    }
    if (description->dwBackBufferCount > 1) return DDERR_UNSUPPORTED;
    // Only flipping needs the exclusive level; a plain primary can also be made under
    // DDSCL_NORMAL.
    if (shared.exclusiveOwner != this) return DDERR_NOEXCLUSIVEMODE;
  } else if (countGiven) {
    // Without DDSCAPS_FLIP the count field may not even be marked valid, whatever number it holds.
    return DDERR_INVALIDPARAMS;
  }
  // Size and depth come from the mode in force; a width or height in the description is not read.
  const DisplayMode mode = CurrentDisplayMode();
  auto* primary = new Surface(this, mode, true);
  // The back buffer is built from the same mode and owned by the primary. It is not registered in
  // the shared display, which knows only the primary.
  if (flipping) primary->AttachBackBuffer(std::make_unique<Surface>(this, mode, false));
  shared.primary = primary;
  *surface = primary;
  return DD_OK;
}

HRESULT DisplayObject::CreatePalette(DWORD flags, const PALETTEENTRY* entries,
                                     IDirectDrawPalette** palette, IUnknown* outer) {
  if (palette == nullptr) return DDERR_INVALIDPARAMS;
  *palette = nullptr;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  if (entries == nullptr) return DDERR_INVALIDPARAMS;
  // Only the 8-bit flag is tested, and other flags have no effect. The Palette constructor gets no
  // count, so entries must hold all 256.
  if ((flags & DDPCAPS_8BIT) == 0) return DDERR_UNSUPPORTED;
  if (!cooperativeLevelSet_) return DDERR_NOCOOPERATIVELEVELSET;
  *palette = new Palette(entries);
  return DD_OK;
}

IDirectDraw* MakeDisplayObject() {
  // The count of 1 set at construction is the caller's reference, so no AddRef is needed.
  return (new DisplayObject())->DirectDrawInterface();
}

}  // namespace ddraw_detail
}  // namespace win32
