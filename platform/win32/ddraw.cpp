/*
 * Implements the DirectDraw objects over plain memory: a display object, a primary surface with at
 * most one back buffer, and 256-entry palettes. DirectDrawCreate gives the display object; its
 * cooperative level must be set before it makes surfaces or palettes, and the mode must be changed
 * before the primary surface exists. The current mode, the exclusive owner, the primary surface
 * and the live-object counts are shared through Device(), whose config can also make chosen calls
 * fail. A program draws through the pointer Lock returns, and FillFrame describes that same memory
 * and the attached palette to whoever shows the picture.
 */
#include "platform/win32/ddraw.h"

#include <cstring>
#include <memory>
#include <vector>

#include "platform/win32/ddraw_device.h"

namespace win32 {

const GUID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const GUID IID_IDirectDraw = {0x6C14DB80, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B,
                                                           0xE5, 0x60}};
const GUID IID_IDirectDraw2 = {0xB3A6F3E0, 0x2B43, 0x11CF, {0xA2, 0xDE, 0x00, 0xAA, 0x00, 0xB9,
                                                            0x33, 0x56}};

namespace ddraw_detail {
namespace {

// The added 1 makes 15-bit pixels take two bytes: (15 + 1) / 8 = 2, while 8, 16, 24 and 32 bits
// still give 1, 2, 3 and 4.
DWORD BytesPerPixelOf(DWORD bitsPerPixel) { return (bitsPerPixel + 1) / 8; }

// 640 stays 640 and 641 becomes 644.
DWORD RoundUpTo4(DWORD bytes) { return (bytes + 3u) & ~3u; }

// Fresh surface memory holds this byte, so that a page nobody cleared is easy to tell.
constexpr BYTE kFreshSurfaceByte = 0x5A;

// A mode has to match in all three values, so 15 and 16 bits per pixel count as different modes
// although their pixels are the same size.
bool ModeIsOffered(const DisplayMode& wanted) {
  for (const DisplayMode& m : Device().config.modes) {
    if (m.width == wanted.width && m.height == wanted.height &&
        m.bitsPerPixel == wanted.bitsPerPixel) {
      return true;
    }
  }
  return false;
}

// QueryInterface of an object whose only other interface is IUnknown.
template <typename Interface>
HRESULT QueryUnknownOnly(Interface* self, const GUID& interfaceId, void** object) {
  if (object == nullptr) return DDERR_INVALIDPARAMS;
  *object = nullptr;
  // Only IUnknown is answered; even the object's own interface identifier gets E_NOINTERFACE, with
  // the caller's pointer already cleared.
  if (!(interfaceId == IID_IUnknown)) return E_NOINTERFACE;
  *object = self;
  // The returned pointer carries a reference of its own, which the caller has to release.
  self->AddRef();
  return DD_OK;
}

}  // namespace

// A palette starts with one reference, the creator's, and a surface it is set on holds another.
// Created and set, it stands at 2; when the creator releases it, it lives on at 1 until the
// surface lets go. The destructor is private so that only Release can end it.
class PaletteImpl final : public IDirectDrawPalette {
 public:
  // Copies a full table, so the caller must pass 256 entries, however few it means to use.
  explicit PaletteImpl(const PALETTEENTRY* entries) : id_(Device().nextPaletteId++) {
    std::memcpy(entries_, entries, sizeof(entries_));
    ++Device().live.palettes;
  }

  HRESULT QueryInterface(const GUID& interfaceId, void** object) override {
    return QueryUnknownOnly<IDirectDrawPalette>(this, interfaceId, object);
  }

  ULONG AddRef() override { return ++references_; }

  ULONG Release() override {
    // Kept in a local because the members are gone after delete, while the result is still to be
    // returned.
    ULONG left = --references_;
    LogCall("palette#%d.Release = %u", id_, left);
    if (left == 0) delete this;
    return left;
  }

  HRESULT GetEntries(DWORD, DWORD base, DWORD count, PALETTEENTRY* entries) override {
    // Written as a subtraction because base + count could wrap around for a huge count. With base
    // 250 a count of 6 passes and 7 fails; with base 256 only a count of 0 passes, and copies
    // nothing.
    if (entries == nullptr || base > 256 || count > 256 - base) return DDERR_INVALIDPARAMS;
    std::memcpy(entries, entries_ + base, count * sizeof(PALETTEENTRY));
    return DD_OK;
  }

  HRESULT SetEntries(DWORD, DWORD base, DWORD count, const PALETTEENTRY* entries) override {
    if (entries == nullptr || base > 256 || count > 256 - base) return DDERR_INVALIDPARAMS;
    // Surfaces point at the palette instead of copying it, so the new colours appear in the next
    // frame FillFrame describes.
    std::memcpy(entries_ + base, entries, count * sizeof(PALETTEENTRY));
    return DD_OK;
  }

  const PALETTEENTRY* Entries() const { return entries_; }
  int Id() const { return id_; }

 private:
  ~PaletteImpl() { --Device().live.palettes; }

  int id_;
  ULONG references_ = 1;
  PALETTEENTRY entries_[256];
};

// One screen-sized block of pixels, used both for the primary surface and for its back buffer. The
// two differ in lifetime: the primary deletes itself when its count reaches zero, while the back
// buffer belongs to the primary's backBuffer_ and its count is only kept for the callers.
class SurfaceImpl final : public IDirectDrawSurface {
 public:
  // The pitch is the row size and the configured padding, each rounded up to 4: 640 pixels of 15
  // bits with 10 bytes of padding give 1280 + 12 = 1292. Members are initialised in the order they
  // are declared, so memory_ must stay declared after pitch_ and height_, which give its size. A
  // primary starts with the creator's reference, a back buffer with none.
  SurfaceImpl(DisplayObjectImpl* owner, const DisplayMode& mode, bool primary)
      : owner_(owner),
        id_(Device().nextSurfaceId++),
        width_(mode.width),
        height_(mode.height),
        bitsPerPixel_(mode.bitsPerPixel),
        pitch_(RoundUpTo4(mode.width * BytesPerPixelOf(mode.bitsPerPixel)) +
               RoundUpTo4(Device().config.pitchPaddingBytes)),
        primary_(primary),
        references_(primary ? 1 : 0),
        memory_(static_cast<size_t>(pitch_) * height_, kFreshSurfaceByte) {
    ++Device().live.surfaces;
  }

  HRESULT QueryInterface(const GUID& interfaceId, void** object) override {
    return QueryUnknownOnly<IDirectDrawSurface>(this, interfaceId, object);
  }

  ULONG AddRef() override { return ++references_; }

  // An attached back buffer lives as long as its primary surface, whatever its count says.
  ULONG Release() override {
    // A back buffer's count may already be 0 here; the test keeps it from wrapping to a huge
    // number.
    if (references_ > 0) --references_;
    ULONG left = references_;
    LogCall("surface#%d.Release = %u", id_, left);
    if (left == 0 && primary_) delete this;
    return left;
  }

  HRESULT GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** attached) override {
    if (caps == nullptr || attached == nullptr) return DDERR_INVALIDPARAMS;
    *attached = nullptr;
    HRESULT result = DD_OK;
    // Only the back-buffer bit of the request is looked at. A back buffer has no backBuffer_ of
    // its own, so asking it ends in DDERR_NOTFOUND too.
    if (Device().config.failAttachedSurface || (caps->dwCaps & DDSCAPS_BACKBUFFER) == 0 ||
        backBuffer_ == nullptr) {
      result = DDERR_NOTFOUND;
    } else {
      // The caller gets a counted reference, yet the pointer is good only until the primary is
      // destroyed.
      backBuffer_->AddRef();
      *attached = backBuffer_.get();
    }
    LogCall("surface#%d.GetAttachedSurface(0x%X) = 0x%X", id_, caps->dwCaps,
            static_cast<unsigned>(result));
    return result;
  }

  // The flags reach only the log and the event handle is ignored: a busy surface is refused at
  // once, never waited for.
  HRESULT Lock(RECT* rect, DDSURFACEDESC* description, DWORD flags, HANDLE) override {
    HRESULT result = LockInto(rect, description);
    LogCall("surface#%d.Lock(%s, 0x%X) = 0x%X", id_, rect == nullptr ? "whole" : "rect", flags,
            static_cast<unsigned>(result));
    return result;
  }

  HRESULT Unlock(void*) override {
    // There is one lock per surface, whatever rectangle it was taken for, so the pointer argument
    // is not compared with anything. A second Unlock in a row gives DDERR_NOTLOCKED.
    HRESULT result = locked_ ? DD_OK : DDERR_NOTLOCKED;
    locked_ = false;
    LogCall("surface#%d.Unlock = 0x%X", id_, static_cast<unsigned>(result));
    return result;
  }

  HRESULT SetPalette(IDirectDrawPalette* palette) override {
    HRESULT result = DD_OK;
    if (Device().config.failSetPalette) {
      result = DDERR_GENERIC;
    } else if (bitsPerPixel_ != 8) {
      result = DDERR_INVALIDPIXELFORMAT;
    } else {
      // The cast relies on the palette having come from CreatePalette here. A null palette is
      // accepted and detaches the current one.
      auto* next = static_cast<PaletteImpl*>(palette);
      // The new palette is counted before the old one is released. If both are the same object and
      // the surface holds its last reference, the other order would delete it just before it is
      // stored.
      if (next != nullptr) next->AddRef();
      if (palette_ != nullptr) palette_->Release();
      palette_ = next;
    }
    LogCall("surface#%d.SetPalette(palette#%d) = 0x%X", id_,
            palette == nullptr ? 0 : static_cast<PaletteImpl*>(palette)->Id(),
            static_cast<unsigned>(result));
    return result;
  }

  void AttachBackBuffer(std::unique_ptr<SurfaceImpl> backBuffer) {
    backBuffer_ = std::move(backBuffer);
  }
  // Called when the display object goes away before its primary surface. The surface stays usable
  // for whoever holds it, but SurfaceIsShown is false from then on.
  void Orphan() { owner_ = nullptr; }
  DisplayObjectImpl* Owner() const { return owner_; }
  const BYTE* Memory() const { return memory_.data(); }
  LONG Pitch() const { return static_cast<LONG>(pitch_); }
  DWORD Width() const { return width_; }
  DWORD Height() const { return height_; }
  DWORD BitsPerPixel() const { return bitsPerPixel_; }
  const PaletteImpl* AttachedPalette() const { return palette_; }
  int Id() const { return id_; }

  ~SurfaceImpl() {
    if (palette_ != nullptr) palette_->Release();
    backBuffer_.reset();
    // A back buffer runs this destructor as well, while the device still points at its primary;
    // the comparison keeps it from clearing that pointer.
    if (Device().primary == this) Device().primary = nullptr;
    --Device().live.surfaces;
  }

 private:
  // The checks all come before the first write, so a refused lock leaves the description as the
  // caller filled it. The caller must set dwSize beforehand.
  HRESULT LockInto(RECT* rect, DDSURFACEDESC* description) {
    if (description == nullptr || description->dwSize != sizeof(DDSURFACEDESC)) {
      return DDERR_INVALIDPARAMS;
    }
    if (Device().config.failLock || locked_) return DDERR_SURFACEBUSY;
    DWORD bytesPerPixel = BytesPerPixelOf(bitsPerPixel_);
    size_t offset = 0;
    if (rect != nullptr) {
      // Right and bottom are exclusive, so a rectangle may reach width_ and height_ exactly but
      // may not be empty. The sign tests come first: with left at least 0 and right beyond it, the
      // casts to DWORD cannot turn a negative number into a large one.
      if (rect->left < 0 || rect->top < 0 || rect->right <= rect->left ||
          rect->bottom <= rect->top || static_cast<DWORD>(rect->right) > width_ ||
          static_cast<DWORD>(rect->bottom) > height_) {
        return DDERR_INVALIDPARAMS;
      }
      // For left 10 and top 2 on a 16-bit surface with a pitch of 1280 this is 2 * 1280 + 10 * 2 =
      // 2580 bytes.
      offset = static_cast<size_t>(rect->top) * pitch_ +
               static_cast<size_t>(rect->left) * bytesPerPixel;
    }
    ColourMasks masks = MasksForDepth(bitsPerPixel_);
    description->dwFlags =
        DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_LPSURFACE | DDSD_PIXELFORMAT;
    // The size stays that of the whole surface even when a rectangle is locked; only lpSurface
    // moves. Rows must be stepped by lPitch, which can be more than the width in bytes.
    description->dwWidth = width_;
    description->dwHeight = height_;
    description->lPitch = static_cast<LONG>(pitch_);
    description->lpSurface = memory_.data() + offset;
    DDPIXELFORMAT& format = description->ddpfPixelFormat;
    format = DDPIXELFORMAT{};
    format.dwSize = sizeof(DDPIXELFORMAT);
    format.dwFlags = bitsPerPixel_ == 8 ? DDPF_RGB | DDPF_PALETTEINDEXED8 : DDPF_RGB;
    // The storage size is reported, so a 15-bit surface says 16 here, while its masks are still
    // chosen by the depth of 15.
    format.dwRGBBitCount = bytesPerPixel * 8;
    format.dwRBitMask = masks.red;
    format.dwGBitMask = masks.green;
    format.dwBBitMask = masks.blue;
    description->ddsCaps.dwCaps =
        primary_ ? DDSCAPS_PRIMARYSURFACE | DDSCAPS_FRONTBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX
                 : DDSCAPS_BACKBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    // Set only once nothing can fail any more, since a refused lock has no Unlock to match it.
    locked_ = true;
    return DD_OK;
  }

  DisplayObjectImpl* owner_;
  int id_;
  DWORD width_;
  DWORD height_;
  DWORD bitsPerPixel_;
  // Bytes from one row to the next, padding included.
  DWORD pitch_;
  bool primary_;
  ULONG references_;
  bool locked_ = false;
  std::vector<BYTE> memory_;
  // Holds one counted reference while it is not null.
  PaletteImpl* palette_ = nullptr;
  std::unique_ptr<SurfaceImpl> backBuffer_;
};

// One display object with two interfaces. Each interface is a small face that forwards to the
// object, so that the call log can name the interface a call came through.
class DisplayObjectImpl {
 public:
  // The faces only store the pointer here, so passing this before the object is complete does no
  // harm.
  DisplayObjectImpl() : id_(Device().nextDisplayObjectId++), first_(this), second_(this) {
    ++Device().live.displayObjects;
  }

  IDirectDraw* First() { return &first_; }
  IDirectDraw2* Second() { return &second_; }
  int Id() const { return id_; }

  // Both faces share one reference count. After DirectDrawCreate it is 1, and asking for
  // IDirectDraw2 makes it 2; releasing the IDirectDraw pointer then leaves 1 and the object lives
  // on. IUnknown gives the first face whichever face was asked, so callers can compare those
  // pointers to tell whether two interfaces belong to one object.
  HRESULT QueryInterface(const char* face, const GUID& interfaceId, void** object) {
    if (object == nullptr) return DDERR_INVALIDPARAMS;
    *object = nullptr;
    HRESULT result = DD_OK;
    const char* name = "other";
    if (interfaceId == IID_IUnknown || interfaceId == IID_IDirectDraw) {
      name = interfaceId == IID_IUnknown ? "IUnknown" : "IDirectDraw";
      *object = First();
    } else if (interfaceId == IID_IDirectDraw2) {
      name = "IDirectDraw2";
      if (Device().config.withoutDirectDraw2) {
        result = E_NOINTERFACE;
      } else {
        *object = Second();
      }
    } else {
      result = E_NOINTERFACE;
    }
    if (result == DD_OK) ++references_;
    LogCall("directdraw#%d/%s.QueryInterface(%s) = 0x%X", id_, face, name,
            static_cast<unsigned>(result));
    return result;
  }

  ULONG AddRef() { return ++references_; }

  // The faces are members of this object, so at zero both interface pointers become invalid
  // together.
  ULONG Release(const char* face) {
    ULONG left = --references_;
    LogCall("directdraw#%d/%s.Release = %u", id_, face, left);
    if (left == 0) delete this;
    return left;
  }

  HRESULT SetCooperativeLevel(const char* face, HWND window, DWORD flags) {
    HRESULT result = ChangeCooperativeLevel(window, flags);
    LogCall("directdraw#%d/%s.SetCooperativeLevel(%s, 0x%X) = 0x%X", id_, face,
            window == nullptr ? "no window" : "window", flags, static_cast<unsigned>(result));
    return result;
  }

  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) {
    HRESULT result = ChangeMode(DisplayMode{width, height, bitsPerPixel});
    LogCall("directdraw#%d/IDirectDraw.SetDisplayMode(%u, %u, %u) = 0x%X", id_, width, height,
            bitsPerPixel, static_cast<unsigned>(result));
    return result;
  }

  // The unknown-flag test comes before the refresh-rate test, which decides the error when both
  // are wrong. Only a rate of 0 is accepted, and DDSDM_STANDARDVGAMODE is let through without
  // changing the outcome.
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD refreshRate,
                         DWORD flags) {
    HRESULT result;
    if ((flags & ~DDSDM_STANDARDVGAMODE) != 0) {
      result = DDERR_INVALIDPARAMS;
    } else if (refreshRate != 0) {
      result = DDERR_INVALIDMODE;
    } else {
      result = ChangeMode(DisplayMode{width, height, bitsPerPixel});
    }
    LogCall("directdraw#%d/IDirectDraw2.SetDisplayMode(%u, %u, %u, %u, %u) = 0x%X", id_, width,
            height, bitsPerPixel, refreshRate, flags, static_cast<unsigned>(result));
    return result;
  }

  HRESULT CreateSurface(const char* face, DDSURFACEDESC* description,
                        IDirectDrawSurface** surface, IUnknown* outer) {
    HRESULT result = MakeSurface(description, surface, outer);
    // The log line reads the description, which may be null on a refused call.
    if (description != nullptr) {
      LogCall("directdraw#%d/%s.CreateSurface(0x%X, 0x%X, %u) = 0x%X", id_, face,
              description->dwFlags, description->ddsCaps.dwCaps, description->dwBackBufferCount,
              static_cast<unsigned>(result));
    } else {
      LogCall("directdraw#%d/%s.CreateSurface(none) = 0x%X", id_, face,
              static_cast<unsigned>(result));
    }
    return result;
  }

  HRESULT CreatePalette(const char* face, DWORD flags, const PALETTEENTRY* entries,
                        IDirectDrawPalette** palette, IUnknown* outer) {
    HRESULT result = MakePalette(flags, entries, palette, outer);
    LogCall("directdraw#%d/%s.CreatePalette(0x%X) = 0x%X", id_, face, flags,
            static_cast<unsigned>(result));
    return result;
  }

 private:
  // Keeps no count or state of its own; it adds the interface name for the log and passes the call
  // on. A new method needs the same forwarding in both faces if both interfaces have it.
  class FirstFace final : public IDirectDraw {
   public:
    explicit FirstFace(DisplayObjectImpl* object) : object_(object) {}
    HRESULT QueryInterface(const GUID& id, void** out) override {
      return object_->QueryInterface("IDirectDraw", id, out);
    }
    ULONG AddRef() override { return object_->AddRef(); }
    ULONG Release() override { return object_->Release("IDirectDraw"); }
    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override {
      return object_->SetCooperativeLevel("IDirectDraw", window, flags);
    }
    HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) override {
      return object_->SetDisplayMode(width, height, bitsPerPixel);
    }
    HRESULT CreateSurface(DDSURFACEDESC* description, IDirectDrawSurface** surface,
                          IUnknown* outer) override {
      return object_->CreateSurface("IDirectDraw", description, surface, outer);
    }
    HRESULT CreatePalette(DWORD flags, const PALETTEENTRY* entries,
                          IDirectDrawPalette** palette, IUnknown* outer) override {
      return object_->CreatePalette("IDirectDraw", flags, entries, palette, outer);
    }

   private:
    DisplayObjectImpl* object_;
  };

  // Differs from the first face in SetDisplayMode, which here also takes a refresh rate and flags
  // and so reaches the longer overload.
  class SecondFace final : public IDirectDraw2 {
   public:
    explicit SecondFace(DisplayObjectImpl* object) : object_(object) {}
    HRESULT QueryInterface(const GUID& id, void** out) override {
      return object_->QueryInterface("IDirectDraw2", id, out);
    }
    ULONG AddRef() override { return object_->AddRef(); }
    ULONG Release() override { return object_->Release("IDirectDraw2"); }
    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override {
      return object_->SetCooperativeLevel("IDirectDraw2", window, flags);
    }
    HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD refreshRate,
                           DWORD flags) override {
      return object_->SetDisplayMode(width, height, bitsPerPixel, refreshRate, flags);
    }
    HRESULT CreateSurface(DDSURFACEDESC* description, IDirectDrawSurface** surface,
                          IUnknown* outer) override {
      return object_->CreateSurface("IDirectDraw2", description, surface, outer);
    }
    HRESULT CreatePalette(DWORD flags, const PALETTEENTRY* entries,
                          IDirectDrawPalette** palette, IUnknown* outer) override {
      return object_->CreatePalette("IDirectDraw2", flags, entries, palette, outer);
    }

   private:
    DisplayObjectImpl* object_;
  };

  ~DisplayObjectImpl() {
    DisplayDevice& device = Device();
    // Only the exclusive owner may put the desktop mode back; another object going away must not
    // disturb the mode in use.
    if (device.exclusiveOwner == this) {
      device.exclusiveOwner = nullptr;
      device.mode = device.config.desktopMode;
    }
    // The surface is not deleted, because the program may still hold it. It stays the device's
    // primary until released, so until then no new primary can be made and no mode set.
    if (device.primary != nullptr && device.primary->Owner() == this) device.primary->Orphan();
    --device.live.displayObjects;
  }

  // The flags are compared as a whole: exclusive and fullscreen must come together and with no
  // other bit, or the call fails with DDERR_INVALIDPARAMS. A refused call leaves the earlier level
  // in force.
  HRESULT ChangeCooperativeLevel(HWND window, DWORD flags) {
    DisplayDevice& device = Device();
    if (device.config.failCooperativeLevel) return DDERR_GENERIC;
    const DWORD exclusive = DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN;
    if (flags == exclusive) {
      if (window == nullptr) return DDERR_INVALIDPARAMS;
      // The present owner may ask again; only a different object is turned away.
      if (device.exclusiveOwner != nullptr && device.exclusiveOwner != this) {
        return DDERR_EXCLUSIVEMODEALREADYSET;
      }
      device.exclusiveOwner = this;
    } else if (flags == DDSCL_NORMAL) {
      // Going back to normal restores the desktop mode only if this object held the exclusive
      // level.
      if (device.exclusiveOwner == this) {
        device.exclusiveOwner = nullptr;
        device.mode = device.config.desktopMode;
      }
    } else {
      return DDERR_INVALIDPARAMS;
    }
    cooperativeLevelSet_ = true;
    return DD_OK;
  }

  HRESULT ChangeMode(const DisplayMode& mode) {
    DisplayDevice& device = Device();
    if (device.exclusiveOwner != this) return DDERR_NOEXCLUSIVEMODE;
    if (!ModeIsOffered(mode)) return DDERR_INVALIDMODE;
    // Surfaces take their size and depth from the mode when they are made, so the mode may not
    // change while a primary exists.
    if (device.primary != nullptr) return DDERR_SURFACEBUSY;
    device.mode = mode;
    return DD_OK;
  }

  // Makes a primary surface, alone or with one back buffer, always in the device's current mode;
  // size and pixel format in the description are not read. PRIMARYSURFACE alone, without a count,
  // gives a single surface. With FLIP and COMPLEX a count of 1 gives the pair, 0 is invalid and 2
  // is unsupported.
  HRESULT MakeSurface(DDSURFACEDESC* description, IDirectDrawSurface** surface,
                      IUnknown* outer) {
    if (surface == nullptr) return DDERR_INVALIDPARAMS;
    *surface = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    if (description == nullptr || description->dwSize != sizeof(DDSURFACEDESC) ||
        (description->dwFlags & DDSD_CAPS) == 0) {
      return DDERR_INVALIDPARAMS;
    }
    DisplayDevice& device = Device();
    if (!cooperativeLevelSet_) return DDERR_NOCOOPERATIVELEVELSET;
    if (device.config.failCreateSurface) return DDERR_OUTOFMEMORY;
    const DWORD caps = description->ddsCaps.dwCaps;
    if ((caps & DDSCAPS_PRIMARYSURFACE) == 0) return DDERR_UNSUPPORTED;
    if (device.primary != nullptr) return DDERR_PRIMARYSURFACEALREADYEXISTS;
    const bool flipping = (caps & DDSCAPS_FLIP) != 0;
    const bool countGiven = (description->dwFlags & DDSD_BACKBUFFERCOUNT) != 0;
    if (flipping) {
      if ((caps & DDSCAPS_COMPLEX) == 0 || !countGiven || description->dwBackBufferCount == 0) {
        return DDERR_INVALIDPARAMS;
      }
      if (description->dwBackBufferCount > 1) return DDERR_UNSUPPORTED;
      // Only flipping needs the exclusive level; a single primary can be made at the normal level.
      if (device.exclusiveOwner != this) return DDERR_NOEXCLUSIVEMODE;
    } else if (countGiven) {
      return DDERR_INVALIDPARAMS;
    }
    auto* primary = new SurfaceImpl(this, device.mode, true);
    // Made from the same mode as the primary, so both have equal size and pitch. The primary owns
    // it from here on.
    if (flipping) primary->AttachBackBuffer(std::make_unique<SurfaceImpl>(this, device.mode, false));
    // The device's pointer holds no reference; the surface's destructor clears it.
    device.primary = primary;
    *surface = primary;
    return DD_OK;
  }

  HRESULT MakePalette(DWORD flags, const PALETTEENTRY* entries, IDirectDrawPalette** palette,
                      IUnknown* outer) {
    if (palette == nullptr) return DDERR_INVALIDPARAMS;
    *palette = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    if (entries == nullptr) return DDERR_INVALIDPARAMS;
    // Only the 8-bit flag is required; other bits in the flags are ignored.
    if ((flags & DDPCAPS_8BIT) == 0) return DDERR_UNSUPPORTED;
    if (!cooperativeLevelSet_) return DDERR_NOCOOPERATIVELEVELSET;
    if (Device().config.failCreatePalette) return DDERR_OUTOFMEMORY;
    *palette = new PaletteImpl(entries);
    return DD_OK;
  }

  int id_;
  ULONG references_ = 1;
  // Kept for each object, so a second display object has to set its own level even if the first
  // already has.
  bool cooperativeLevelSet_ = false;
  FirstFace first_;
  SecondFace second_;
};


bool SurfaceIsShown(const SurfaceImpl& surface) { return surface.Owner() != nullptr; }

// The frame borrows the surface's memory but copies the palette. Its pixel pointer is therefore
// good only while the surface exists, and pixels drawn later show through it, whereas later
// palette changes need a new FillFrame. Without a palette the table is zeroed and hasPalette is
// false.
bool FillFrame(const SurfaceImpl& primary, DisplayFrame* frame) {
  frame->memory = primary.Memory();
  frame->pitch = primary.Pitch();
  frame->width = primary.Width();
  frame->height = primary.Height();
  frame->bitsPerPixel = primary.BitsPerPixel();
  frame->masks = MasksForDepth(primary.BitsPerPixel());
  const PaletteImpl* palette = primary.AttachedPalette();
  frame->hasPalette = palette != nullptr;
  if (palette != nullptr) {
    std::memcpy(frame->palette, palette->Entries(), sizeof(frame->palette));
  } else {
    std::memset(frame->palette, 0, sizeof(frame->palette));
  }
  return true;
}

}  // namespace ddraw_detail

// The caller's pointer is cleared before the other checks, so it is null after a failure. On
// success the caller holds the single reference, through the IDirectDraw face. A driver identifier
// has to be null.
HRESULT DirectDrawCreate(GUID* driver, IDirectDraw** directDraw, IUnknown* outer) {
  using ddraw_detail::Device;
  HRESULT result = DD_OK;
  ddraw_detail::DisplayObjectImpl* created = nullptr;
  if (directDraw == nullptr) {
    result = DDERR_INVALIDPARAMS;
  } else {
    *directDraw = nullptr;
    if (outer != nullptr) {
      result = CLASS_E_NOAGGREGATION;
    } else if (driver != nullptr) {
      result = DDERR_INVALIDPARAMS;
    } else if (Device().config.failCreate) {
      result = DDERR_NODIRECTDRAWHW;
    } else {
      created = new ddraw_detail::DisplayObjectImpl();
      *directDraw = created->First();
    }
  }
  // Refused calls come through here as well and are logged with object number 0.
  ddraw_detail::LogCall("DirectDrawCreate = 0x%X (directdraw#%d)", static_cast<unsigned>(result),
                        created == nullptr ? 0 : created->Id());
  return result;
}

}  // namespace win32
