// Surfaces: ordinary memory, a row possibly longer than its pixels; a primary surface owns
// its back buffer.

#include "platform/win32/ddraw_objects.h"

namespace win32::ddraw_detail {
namespace {

DWORD BytesPerPixelOf(DWORD bitsPerPixel) {
  return (bitsPerPixel + 1) / 8;
}

DWORD RoundUpTo4(DWORD bytes) {
  return (bytes + 3u) & ~3u;
}

// Fresh surface memory holds this byte, so that a page nobody cleared is easy to tell.
constexpr BYTE kFreshSurfaceByte = 0x5A;

}  // namespace

Surface::Surface(DisplayObject* owner, const DisplayMode& mode, bool primary)
    : owner_(owner),
      id_(Shared().nextSurfaceId++),
      width_(mode.width),
      height_(mode.height),
      bitsPerPixel_(mode.bitsPerPixel),
      pitch_(RoundUpTo4(mode.width * BytesPerPixelOf(mode.bitsPerPixel)) +
             RoundUpTo4(Driver().RowPaddingBytes())),
      primary_(primary),
      references_(primary ? 1 : 0),
      memory_(static_cast<size_t>(pitch_) * height_, kFreshSurfaceByte) {
  ++Shared().live.surfaces;
}

Surface::~Surface() {
  if (palette_ != nullptr) palette_->Release();
  backBuffer_.reset();
  if (Shared().primary == this) Shared().primary = nullptr;
  --Shared().live.surfaces;
}

HRESULT Surface::QueryInterface(const GUID& interfaceId, void** object) {
  if (object == nullptr) return DDERR_INVALIDPARAMS;
  *object = nullptr;
  if (!(interfaceId == IID_IUnknown)) return E_NOINTERFACE;
  *object = this;
  AddRef();
  return DD_OK;
}

ULONG Surface::Release() {
  if (references_ > 0) --references_;
  ULONG left = references_;
  NoteCall("surface#%d.Release = %u", id_, left);
  if (left == 0 && primary_) delete this;
  return left;
}

HRESULT Surface::GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** attached) {
  if (caps == nullptr || attached == nullptr) return DDERR_INVALIDPARAMS;
  *attached = nullptr;
  HRESULT result = Driver().Answer(DriverOperation::GetAttachedSurface);
  if (result != DD_OK) {
  } else if ((caps->dwCaps & DDSCAPS_BACKBUFFER) == 0 || backBuffer_ == nullptr) {
    result = DDERR_NOTFOUND;
  } else {
    backBuffer_->AddRef();
    *attached = backBuffer_.get();
  }
  NoteCall("surface#%d.GetAttachedSurface(0x%X) = 0x%X", id_, caps->dwCaps,
           static_cast<unsigned>(result));
  return result;
}

HRESULT Surface::Lock(RECT* rect, DDSURFACEDESC* description, DWORD flags, HANDLE) {
  HRESULT result = LockInto(rect, description);
  NoteCall("surface#%d.Lock(%s, 0x%X) = 0x%X", id_, rect == nullptr ? "whole" : "rect", flags,
           static_cast<unsigned>(result));
  return result;
}

HRESULT Surface::Unlock(void*) {
  HRESULT result = locked_ ? DD_OK : DDERR_NOTLOCKED;
  locked_ = false;
  NoteCall("surface#%d.Unlock = 0x%X", id_, static_cast<unsigned>(result));
  return result;
}

HRESULT Surface::SetPalette(IDirectDrawPalette* palette) {
  HRESULT result = Driver().Answer(DriverOperation::SetPalette);
  if (result != DD_OK) {
  } else if (bitsPerPixel_ != 8) {
    result = DDERR_INVALIDPIXELFORMAT;
  } else {
    auto* next = static_cast<Palette*>(palette);
    if (next != nullptr) next->AddRef();
    if (palette_ != nullptr) palette_->Release();
    palette_ = next;
  }
  NoteCall("surface#%d.SetPalette(palette#%d) = 0x%X", id_,
           palette == nullptr ? 0 : static_cast<Palette*>(palette)->Id(),
           static_cast<unsigned>(result));
  return result;
}

HRESULT Surface::LockInto(RECT* rect, DDSURFACEDESC* description) {
  if (description == nullptr || description->dwSize != sizeof(DDSURFACEDESC)) {
    return DDERR_INVALIDPARAMS;
  }
  if (locked_) return DDERR_SURFACEBUSY;
  if (HRESULT refused = Driver().Answer(DriverOperation::Lock)) return refused;
  DWORD bytesPerPixel = BytesPerPixelOf(bitsPerPixel_);
  size_t offset = 0;
  if (rect != nullptr) {
    if (rect->left < 0 || rect->top < 0 || rect->right <= rect->left || rect->bottom <= rect->top ||
        static_cast<DWORD>(rect->right) > width_ || static_cast<DWORD>(rect->bottom) > height_) {
      return DDERR_INVALIDPARAMS;
    }
    offset =
        static_cast<size_t>(rect->top) * pitch_ + static_cast<size_t>(rect->left) * bytesPerPixel;
  }
  ColourMasks masks = MasksForDepth(bitsPerPixel_);
  description->dwFlags =
      DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_LPSURFACE | DDSD_PIXELFORMAT;
  description->dwWidth = width_;
  description->dwHeight = height_;
  description->lPitch = static_cast<LONG>(pitch_);
  description->lpSurface = memory_.data() + offset;
  DDPIXELFORMAT& format = description->ddpfPixelFormat;
  format = DDPIXELFORMAT{};
  format.dwSize = sizeof(DDPIXELFORMAT);
  format.dwFlags = bitsPerPixel_ == 8 ? DDPF_RGB | DDPF_PALETTEINDEXED8 : DDPF_RGB;
  format.dwRGBBitCount = bytesPerPixel * 8;
  format.dwRBitMask = masks.red;
  format.dwGBitMask = masks.green;
  format.dwBBitMask = masks.blue;
  description->ddsCaps.dwCaps =
      primary_ ? DDSCAPS_PRIMARYSURFACE | DDSCAPS_FRONTBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX
               : DDSCAPS_BACKBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  locked_ = true;
  return DD_OK;
}

}  // namespace win32::ddraw_detail
