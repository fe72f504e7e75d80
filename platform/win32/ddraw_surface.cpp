// Surfaces: ordinary memory, a row possibly longer than its pixels; a primary surface owns
// its back buffer.

#include "platform/win32/ddraw_objects.h"
#include "platform/win32/window_system.h"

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
      width_(mode.width),
      height_(mode.height),
      bitsPerPixel_(mode.bitsPerPixel),
      pitch_(RoundUpTo4(mode.width * BytesPerPixelOf(mode.bitsPerPixel)) +
             RoundUpTo4(Driver().RowPaddingBytes())),
      primary_(primary),
      references_(primary ? 1 : 0),
      memory_(static_cast<size_t>(pitch_) * height_, kFreshSurfaceByte) {}

Surface::~Surface() {
  if (palette_ != nullptr) palette_->Release();
  backBuffer_.reset();
  if (Shared().primary == this) Shared().primary = nullptr;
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
  if (left == 0 && primary_) delete this;
  return left;
}

HRESULT Surface::GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** attached) {
  if (caps == nullptr || attached == nullptr) return DDERR_INVALIDPARAMS;
  *attached = nullptr;
  if ((caps->dwCaps & DDSCAPS_BACKBUFFER) == 0 || backBuffer_ == nullptr) return DDERR_NOTFOUND;
  backBuffer_->AddRef();
  *attached = backBuffer_.get();
  return DD_OK;
}

HRESULT Surface::Unlock(void*) {
  HRESULT result = locked_ ? DD_OK : DDERR_NOTLOCKED;
  locked_ = false;
  window_system::PageMayChange();
  return result;
}

// Any IDirectDrawPalette attaches: it is held through its interface and read with GetEntries.
HRESULT Surface::SetPalette(IDirectDrawPalette* palette) {
  if (bitsPerPixel_ != 8) return DDERR_INVALIDPIXELFORMAT;
  if (palette != nullptr) palette->AddRef();
  if (palette_ != nullptr) palette_->Release();
  palette_ = palette;
  window_system::PageMayChange();
  return DD_OK;
}

HRESULT Surface::Lock(RECT* rect, DDSURFACEDESC* description, DWORD, HANDLE) {
  if (description == nullptr || description->dwSize != sizeof(DDSURFACEDESC)) {
    return DDERR_INVALIDPARAMS;
  }
  if (locked_) return DDERR_SURFACEBUSY;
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
