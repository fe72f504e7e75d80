// The traced objects: each stands in front of one object of the DirectDraw substitute, hands
// out traced objects in place of the ones behind it, and forwards every call unless a fault
// is configured for it. Each lives exactly as long as the object behind it.

#include "platform/win32/fake_ddraw_tracing.h"

namespace win32::fake_ddraw_detail {
namespace {

unsigned Code(HRESULT result) {
  return static_cast<unsigned>(result);
}

const DisplayConfig& Config() {
  return Scripted().config;
}

class TracedPalette final : public IDirectDrawPalette {
 public:
  explicit TracedPalette(IDirectDrawPalette* palette)
      : palette_(palette), id_(Scripted().nextPaletteId++) {
    ++Scripted().live.palettes;
  }

  HRESULT QueryInterface(const GUID& interfaceId, void** object) override {
    HRESULT result = palette_->QueryInterface(interfaceId, object);
    if (result == DD_OK) *object = this;
    return result;
  }
  ULONG AddRef() override { return palette_->AddRef(); }
  ULONG Release() override {
    ULONG left = palette_->Release();
    NoteCall("palette#%d.Release = %u", id_, left);
    if (left == 0) delete this;
    return left;
  }
  HRESULT GetEntries(DWORD flags, DWORD base, DWORD count, PALETTEENTRY* entries) override {
    return palette_->GetEntries(flags, base, count, entries);
  }
  HRESULT SetEntries(DWORD flags, DWORD base, DWORD count, const PALETTEENTRY* entries) override {
    return palette_->SetEntries(flags, base, count, entries);
  }

  int Id() const { return id_; }

 private:
  ~TracedPalette() { --Scripted().live.palettes; }

  IDirectDrawPalette* palette_;
  int id_;
};

// A primary surface, or the back buffer that lives as long as its primary.
class TracedSurface final : public IDirectDrawSurface {
 public:
  TracedSurface(IDirectDrawSurface* surface, bool primary)
      : surface_(surface), id_(Scripted().nextSurfaceId++), primary_(primary) {
    ++Scripted().live.surfaces;
    if (!primary) return;
    // The back buffer is made with the primary; the reference taken here is given back.
    DDSCAPS caps{DDSCAPS_BACKBUFFER};
    IDirectDrawSurface* backBuffer = nullptr;
    if (surface_->GetAttachedSurface(&caps, &backBuffer) != DD_OK) return;
    backBuffer->Release();
    backBuffer_ = new TracedSurface(backBuffer, false);
  }

  HRESULT QueryInterface(const GUID& interfaceId, void** object) override {
    HRESULT result = surface_->QueryInterface(interfaceId, object);
    if (result == DD_OK) *object = this;
    return result;
  }
  ULONG AddRef() override { return surface_->AddRef(); }
  ULONG Release() override {
    ULONG left = surface_->Release();
    NoteCall("surface#%d.Release = %u", id_, left);
    if (left == 0 && primary_) delete this;
    return left;
  }
  HRESULT GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** attached) override {
    if (caps == nullptr || attached == nullptr) return surface_->GetAttachedSurface(caps, attached);
    HRESULT result = DDERR_NOTFOUND;
    if (Config().failAttachedSurface) {
      *attached = nullptr;
    } else if ((result = surface_->GetAttachedSurface(caps, attached)) == DD_OK) {
      *attached = backBuffer_;
    }
    NoteCall("surface#%d.GetAttachedSurface(0x%X) = 0x%X", id_, caps->dwCaps, Code(result));
    return result;
  }
  HRESULT Lock(RECT* rect, DDSURFACEDESC* description, DWORD flags, HANDLE event) override {
    HRESULT result =
        Config().failLock ? DDERR_SURFACEBUSY : surface_->Lock(rect, description, flags, event);
    NoteCall("surface#%d.Lock(%s, 0x%X) = 0x%X", id_, rect == nullptr ? "whole" : "rect", flags,
             Code(result));
    return result;
  }
  HRESULT Unlock(void* memory) override {
    HRESULT result = surface_->Unlock(memory);
    NoteCall("surface#%d.Unlock = 0x%X", id_, Code(result));
    return result;
  }
  // Every palette handed out here is a traced one.
  HRESULT SetPalette(IDirectDrawPalette* palette) override {
    HRESULT result = Config().failSetPalette ? DDERR_GENERIC : surface_->SetPalette(palette);
    NoteCall("surface#%d.SetPalette(palette#%d) = 0x%X", id_,
             palette == nullptr ? 0 : static_cast<TracedPalette*>(palette)->Id(), Code(result));
    return result;
  }

 private:
  ~TracedSurface() {
    delete backBuffer_;
    --Scripted().live.surfaces;
  }

  IDirectDrawSurface* surface_;
  int id_;
  bool primary_;
  TracedSurface* backBuffer_ = nullptr;
};

template <typename Interface>
class TracedFace;

// One traced display object with both interfaces, each a face that logs under its own name.
class TracedDisplayObject {
 public:
  explicit TracedDisplayObject(IDirectDraw* displayObject);

  IDirectDraw* DirectDrawInterface();
  int Id() const { return id_; }

  HRESULT QueryInterface(const char* face, const GUID& interfaceId, void** object);
  ULONG AddRef() { return directDraw->AddRef(); }
  ULONG Release(const char* face);
  HRESULT SetCooperativeLevel(const char* face, HWND window, DWORD flags);
  HRESULT CreateSurface(const char* face, DDSURFACEDESC* description, IDirectDrawSurface** surface,
                        IUnknown* outer);
  HRESULT CreatePalette(const char* face, DWORD flags, const PALETTEENTRY* entries,
                        IDirectDrawPalette** palette, IUnknown* outer);

  // The display object behind, by its two interfaces (the second once QueryInterface gave it).
  IDirectDraw* const directDraw;
  IDirectDraw2* directDraw2 = nullptr;

 private:
  ~TracedDisplayObject();

  int id_;
  TracedFace<IDirectDraw>* first_;
  TracedFace<IDirectDraw2>* second_;
};

template <typename Interface>
constexpr const char* kFaceName = "IDirectDraw";
template <>
constexpr const char* kFaceName<IDirectDraw2> = "IDirectDraw2";

template <typename Interface>
class TracedFaceCalls : public Interface {
 public:
  explicit TracedFaceCalls(TracedDisplayObject* object) : object_(object) {}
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
  TracedDisplayObject* object_;
};

template <>
class TracedFace<IDirectDraw> final : public TracedFaceCalls<IDirectDraw> {
 public:
  using TracedFaceCalls::TracedFaceCalls;
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) override {
    HRESULT result = object_->directDraw->SetDisplayMode(width, height, bitsPerPixel);
    NoteCall("directdraw#%d/IDirectDraw.SetDisplayMode(%u, %u, %u) = 0x%X", object_->Id(), width,
             height, bitsPerPixel, Code(result));
    return result;
  }
};

template <>
class TracedFace<IDirectDraw2> final : public TracedFaceCalls<IDirectDraw2> {
 public:
  using TracedFaceCalls::TracedFaceCalls;
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD refreshRate,
                         DWORD flags) override {
    HRESULT result =
        object_->directDraw2->SetDisplayMode(width, height, bitsPerPixel, refreshRate, flags);
    NoteCall("directdraw#%d/IDirectDraw2.SetDisplayMode(%u, %u, %u, %u, %u) = 0x%X", object_->Id(),
             width, height, bitsPerPixel, refreshRate, flags, Code(result));
    return result;
  }
};

TracedDisplayObject::TracedDisplayObject(IDirectDraw* displayObject)
    : directDraw(displayObject),
      id_(Scripted().nextDisplayObjectId++),
      first_(new TracedFace<IDirectDraw>(this)),
      second_(new TracedFace<IDirectDraw2>(this)) {
  ++Scripted().live.displayObjects;
}

TracedDisplayObject::~TracedDisplayObject() {
  delete first_;
  delete second_;
  --Scripted().live.displayObjects;
}

IDirectDraw* TracedDisplayObject::DirectDrawInterface() {
  return first_;
}

HRESULT TracedDisplayObject::QueryInterface(const char* face, const GUID& interfaceId,
                                            void** object) {
  if (object == nullptr) return directDraw->QueryInterface(interfaceId, object);
  const bool second = interfaceId == IID_IDirectDraw2;
  const char* name = second                           ? "IDirectDraw2"
                     : interfaceId == IID_IDirectDraw ? "IDirectDraw"
                     : interfaceId == IID_IUnknown    ? "IUnknown"
                                                      : "other";
  HRESULT result = E_NOINTERFACE;
  if (second && Config().withoutDirectDraw2) {
    *object = nullptr;
  } else if ((result = directDraw->QueryInterface(interfaceId, object)) == DD_OK) {
    if (second) {
      directDraw2 = static_cast<IDirectDraw2*>(*object);
      *object = static_cast<IDirectDraw2*>(second_);
    } else {
      *object = static_cast<IDirectDraw*>(first_);
    }
  }
  NoteCall("directdraw#%d/%s.QueryInterface(%s) = 0x%X", id_, face, name, Code(result));
  return result;
}

ULONG TracedDisplayObject::Release(const char* face) {
  ULONG left = directDraw->Release();
  NoteCall("directdraw#%d/%s.Release = %u", id_, face, left);
  if (left == 0) delete this;
  return left;
}

HRESULT TracedDisplayObject::SetCooperativeLevel(const char* face, HWND window, DWORD flags) {
  HRESULT result = Config().failCooperativeLevel ? DDERR_GENERIC
                                                 : directDraw->SetCooperativeLevel(window, flags);
  NoteCall("directdraw#%d/%s.SetCooperativeLevel(%s, 0x%X) = 0x%X", id_, face,
           window == nullptr ? "no window" : "window", flags, Code(result));
  return result;
}

HRESULT TracedDisplayObject::CreateSurface(const char* face, DDSURFACEDESC* description,
                                           IDirectDrawSurface** surface, IUnknown* outer) {
  HRESULT result = DDERR_OUTOFMEMORY;
  if (Config().failCreateSurface) {
    if (surface != nullptr) *surface = nullptr;
  } else if ((result = directDraw->CreateSurface(description, surface, outer)) == DD_OK) {
    *surface = new TracedSurface(*surface, true);
  }
  if (description != nullptr) {
    NoteCall("directdraw#%d/%s.CreateSurface(0x%X, 0x%X, %u) = 0x%X", id_, face,
             description->dwFlags, description->ddsCaps.dwCaps, description->dwBackBufferCount,
             Code(result));
  } else {
    NoteCall("directdraw#%d/%s.CreateSurface(none) = 0x%X", id_, face, Code(result));
  }
  return result;
}

HRESULT TracedDisplayObject::CreatePalette(const char* face, DWORD flags,
                                           const PALETTEENTRY* entries,
                                           IDirectDrawPalette** palette, IUnknown* outer) {
  HRESULT result = DDERR_OUTOFMEMORY;
  if (Config().failCreatePalette) {
    if (palette != nullptr) *palette = nullptr;
  } else if ((result = directDraw->CreatePalette(flags, entries, palette, outer)) == DD_OK) {
    *palette = new TracedPalette(*palette);
  }
  NoteCall("directdraw#%d/%s.CreatePalette(0x%X) = 0x%X", id_, face, flags, Code(result));
  return result;
}

}  // namespace

IDirectDraw* TraceDisplayObject(IDirectDraw* displayObject, int* id) {
  auto* traced = new TracedDisplayObject(displayObject);
  *id = traced->Id();
  return traced->DirectDrawInterface();
}

}  // namespace win32::fake_ddraw_detail
