// The display object: one object behind the IDirectDraw and IDirectDraw2 interfaces, each
// interface a face that forwards to it under its own name.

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

class DisplayObject {
 public:
  DisplayObject();

  IDirectDraw* DirectDrawInterface();
  IDirectDraw2* DirectDraw2Interface();
  int Id() const { return id_; }

  HRESULT QueryInterface(const char* face, const GUID& interfaceId, void** object);
  ULONG AddRef() { return ++references_; }
  ULONG Release(const char* face);
  HRESULT SetCooperativeLevel(const char* face, HWND window, DWORD flags);
  HRESULT SetDisplayMode(const char* face, const DisplayMode& mode, DWORD refreshRate, DWORD flags);
  HRESULT CreateSurface(const char* face, DDSURFACEDESC* description, IDirectDrawSurface** surface,
                        IUnknown* outer);
  HRESULT CreatePalette(const char* face, DWORD flags, const PALETTEENTRY* entries,
                        IDirectDrawPalette** palette, IUnknown* outer);

 private:
  ~DisplayObject();
  void GiveUpDisplay();
  HRESULT ChangeCooperativeLevel(HWND window, DWORD flags);
  HRESULT ChangeMode(const DisplayMode& mode);
  HRESULT MakeSurface(DDSURFACEDESC* description, IDirectDrawSurface** surface, IUnknown* outer);
  HRESULT MakePalette(DWORD flags, const PALETTEENTRY* entries, IDirectDrawPalette** palette,
                      IUnknown* outer);

  int id_;
  ULONG references_ = 1;
  bool cooperativeLevelSet_ = false;
  std::unique_ptr<Face<IDirectDraw>> directDraw_;
  std::unique_ptr<Face<IDirectDraw2>> directDraw2_;
};

template <typename Interface>
constexpr const char* kFaceName = "IDirectDraw";
template <>
constexpr const char* kFaceName<IDirectDraw2> = "IDirectDraw2";

// The calls both interfaces have, forwarded under the interface's name.
template <typename Interface>
class FaceCalls : public Interface {
 public:
  explicit FaceCalls(DisplayObject* object) : object_(object) {}
  HRESULT QueryInterface(const GUID& id, void** out) override {
    return object_->QueryInterface(kFaceName<Interface>, id, out);
  }
  ULONG AddRef() override { return object_->AddRef(); }
  ULONG Release() override { return object_->Release(kFaceName<Interface>); }
  HRESULT SetCooperativeLevel(HWND window, DWORD flags) override {
    return object_->SetCooperativeLevel(kFaceName<Interface>, window, flags);
  }
  HRESULT CreateSurface(DDSURFACEDESC* description, IDirectDrawSurface** surface,
                        IUnknown* outer) override {
    return object_->CreateSurface(kFaceName<Interface>, description, surface, outer);
  }
  HRESULT CreatePalette(DWORD flags, const PALETTEENTRY* entries, IDirectDrawPalette** palette,
                        IUnknown* outer) override {
    return object_->CreatePalette(kFaceName<Interface>, flags, entries, palette, outer);
  }

 protected:
  DisplayObject* object_;
};

// IDirectDraw sets a mode by size and depth alone.
template <>
class Face<IDirectDraw> final : public FaceCalls<IDirectDraw> {
 public:
  using FaceCalls::FaceCalls;
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) override {
    return object_->SetDisplayMode(nullptr, DisplayMode{width, height, bitsPerPixel}, 0, 0);
  }
};

// IDirectDraw2 adds the refresh rate and the flags.
template <>
class Face<IDirectDraw2> final : public FaceCalls<IDirectDraw2> {
 public:
  using FaceCalls::FaceCalls;
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD refreshRate,
                         DWORD flags) override {
    return object_->SetDisplayMode(kFaceName<IDirectDraw2>,
                                   DisplayMode{width, height, bitsPerPixel}, refreshRate, flags);
  }
};

DisplayObject::DisplayObject()
    : id_(Shared().nextDisplayObjectId++),
      directDraw_(std::make_unique<Face<IDirectDraw>>(this)),
      directDraw2_(std::make_unique<Face<IDirectDraw2>>(this)) {
  ++Shared().live.displayObjects;
}

DisplayObject::~DisplayObject() {
  SharedDisplay& shared = Shared();
  if (shared.exclusiveOwner == this) GiveUpDisplay();
  if (shared.primary != nullptr && shared.primary->Owner() == this) shared.primary->Orphan();
  --shared.live.displayObjects;
}

IDirectDraw* DisplayObject::DirectDrawInterface() {
  return directDraw_.get();
}
IDirectDraw2* DisplayObject::DirectDraw2Interface() {
  return directDraw2_.get();
}

void DisplayObject::GiveUpDisplay() {
  SharedDisplay& shared = Shared();
  shared.exclusiveOwner = nullptr;
  shared.modeSet = false;
  Driver().GiveDisplayBack();
}

HRESULT DisplayObject::QueryInterface(const char* face, const GUID& interfaceId, void** object) {
  if (object == nullptr) return DDERR_INVALIDPARAMS;
  *object = nullptr;
  HRESULT result = DD_OK;
  const char* name = "other";
  if (interfaceId == IID_IUnknown || interfaceId == IID_IDirectDraw) {
    name = interfaceId == IID_IUnknown ? "IUnknown" : "IDirectDraw";
    *object = DirectDrawInterface();
  } else if (interfaceId == IID_IDirectDraw2) {
    name = "IDirectDraw2";
    result = Driver().Answer(DriverOperation::QueryDirectDraw2);
    if (result == DD_OK) *object = DirectDraw2Interface();
  } else {
    result = E_NOINTERFACE;
  }
  if (result == DD_OK) ++references_;
  NoteCall("directdraw#%d/%s.QueryInterface(%s) = 0x%X", id_, face, name,
           static_cast<unsigned>(result));
  return result;
}

ULONG DisplayObject::Release(const char* face) {
  ULONG left = --references_;
  NoteCall("directdraw#%d/%s.Release = %u", id_, face, left);
  if (left == 0) delete this;
  return left;
}

HRESULT DisplayObject::SetCooperativeLevel(const char* face, HWND window, DWORD flags) {
  HRESULT result = ChangeCooperativeLevel(window, flags);
  NoteCall("directdraw#%d/%s.SetCooperativeLevel(%s, 0x%X) = 0x%X", id_, face,
           window == nullptr ? "no window" : "window", flags, static_cast<unsigned>(result));
  return result;
}

// `face` is null for IDirectDraw's form, which has no refresh rate or flags.
HRESULT DisplayObject::SetDisplayMode(const char* face, const DisplayMode& mode, DWORD refreshRate,
                                      DWORD flags) {
  HRESULT result;
  if ((flags & ~DDSDM_STANDARDVGAMODE) != 0) {
    result = DDERR_INVALIDPARAMS;
  } else if (refreshRate != 0) {
    result = DDERR_INVALIDMODE;
  } else {
    result = ChangeMode(mode);
  }
  if (face == nullptr) {
    NoteCall("directdraw#%d/IDirectDraw.SetDisplayMode(%u, %u, %u) = 0x%X", id_, mode.width,
             mode.height, mode.bitsPerPixel, static_cast<unsigned>(result));
  } else {
    NoteCall("directdraw#%d/%s.SetDisplayMode(%u, %u, %u, %u, %u) = 0x%X", id_, face, mode.width,
             mode.height, mode.bitsPerPixel, refreshRate, flags, static_cast<unsigned>(result));
  }
  return result;
}

HRESULT DisplayObject::CreateSurface(const char* face, DDSURFACEDESC* description,
                                     IDirectDrawSurface** surface, IUnknown* outer) {
  HRESULT result = MakeSurface(description, surface, outer);
  if (description != nullptr) {
    NoteCall("directdraw#%d/%s.CreateSurface(0x%X, 0x%X, %u) = 0x%X", id_, face,
             description->dwFlags, description->ddsCaps.dwCaps, description->dwBackBufferCount,
             static_cast<unsigned>(result));
  } else {
    NoteCall("directdraw#%d/%s.CreateSurface(none) = 0x%X", id_, face,
             static_cast<unsigned>(result));
  }
  return result;
}

HRESULT DisplayObject::CreatePalette(const char* face, DWORD flags, const PALETTEENTRY* entries,
                                     IDirectDrawPalette** palette, IUnknown* outer) {
  HRESULT result = MakePalette(flags, entries, palette, outer);
  NoteCall("directdraw#%d/%s.CreatePalette(0x%X) = 0x%X", id_, face, flags,
           static_cast<unsigned>(result));
  return result;
}

HRESULT DisplayObject::ChangeCooperativeLevel(HWND window, DWORD flags) {
  SharedDisplay& shared = Shared();
  if (HRESULT refused = Driver().Answer(DriverOperation::SetCooperativeLevel)) return refused;
  const DWORD exclusive = DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN;
  if (flags == exclusive) {
    if (window == nullptr) return DDERR_INVALIDPARAMS;
    if (shared.exclusiveOwner != nullptr && shared.exclusiveOwner != this) {
      return DDERR_EXCLUSIVEMODEALREADYSET;
    }
    if (HRESULT refused = Driver().TakeDisplay(window)) return refused;
    shared.exclusiveOwner = this;
  } else if (flags == DDSCL_NORMAL) {
    if (shared.exclusiveOwner == this) GiveUpDisplay();
  } else {
    return DDERR_INVALIDPARAMS;
  }
  cooperativeLevelSet_ = true;
  return DD_OK;
}

HRESULT DisplayObject::ChangeMode(const DisplayMode& mode) {
  SharedDisplay& shared = Shared();
  if (shared.exclusiveOwner != this) return DDERR_NOEXCLUSIVEMODE;
  if (!Driver().OffersMode(mode)) return DDERR_INVALIDMODE;
  if (shared.primary != nullptr) return DDERR_SURFACEBUSY;
  shared.mode = mode;
  shared.modeSet = true;
  Driver().ModeSet(mode);
  return DD_OK;
}

HRESULT DisplayObject::MakeSurface(DDSURFACEDESC* description, IDirectDrawSurface** surface,
                                   IUnknown* outer) {
  if (surface == nullptr) return DDERR_INVALIDPARAMS;
  *surface = nullptr;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  if (description == nullptr || description->dwSize != sizeof(DDSURFACEDESC) ||
      (description->dwFlags & DDSD_CAPS) == 0) {
    return DDERR_INVALIDPARAMS;
  }
  SharedDisplay& shared = Shared();
  if (!cooperativeLevelSet_) return DDERR_NOCOOPERATIVELEVELSET;
  if (HRESULT refused = Driver().Answer(DriverOperation::CreateSurface)) return refused;
  const DWORD caps = description->ddsCaps.dwCaps;
  if ((caps & DDSCAPS_PRIMARYSURFACE) == 0) return DDERR_UNSUPPORTED;
  if (shared.primary != nullptr) return DDERR_PRIMARYSURFACEALREADYEXISTS;
  const bool flipping = (caps & DDSCAPS_FLIP) != 0;
  const bool countGiven = (description->dwFlags & DDSD_BACKBUFFERCOUNT) != 0;
  if (flipping) {
    if ((caps & DDSCAPS_COMPLEX) == 0 || !countGiven || description->dwBackBufferCount == 0) {
      return DDERR_INVALIDPARAMS;
    }
    if (description->dwBackBufferCount > 1) return DDERR_UNSUPPORTED;
    if (shared.exclusiveOwner != this) return DDERR_NOEXCLUSIVEMODE;
  } else if (countGiven) {
    return DDERR_INVALIDPARAMS;
  }
  const DisplayMode mode = CurrentDisplayMode();
  auto* primary = new Surface(this, mode, true);
  if (flipping) primary->AttachBackBuffer(std::make_unique<Surface>(this, mode, false));
  shared.primary = primary;
  *surface = primary;
  return DD_OK;
}

HRESULT DisplayObject::MakePalette(DWORD flags, const PALETTEENTRY* entries,
                                   IDirectDrawPalette** palette, IUnknown* outer) {
  if (palette == nullptr) return DDERR_INVALIDPARAMS;
  *palette = nullptr;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  if (entries == nullptr) return DDERR_INVALIDPARAMS;
  if ((flags & DDPCAPS_8BIT) == 0) return DDERR_UNSUPPORTED;
  if (!cooperativeLevelSet_) return DDERR_NOCOOPERATIVELEVELSET;
  if (HRESULT refused = Driver().Answer(DriverOperation::CreatePalette)) return refused;
  *palette = new Palette(entries);
  return DD_OK;
}

IDirectDraw* MakeDisplayObject(int* id) {
  auto* object = new DisplayObject();
  *id = object->Id();
  return object->DirectDrawInterface();
}

}  // namespace ddraw_detail
}  // namespace win32
