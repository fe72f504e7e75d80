#pragma once
// DirectDraw as the graphics library uses it: the display object with its IDirectDraw and
// IDirectDraw2 interfaces, a primary surface with one attached back buffer, surface locks that
// give a linear frame address, the pitch and the colour masks, and 256-entry palettes.
//
// The interfaces are reference-counted objects as on Windows: every object handed out carries
// one reference for the caller, AddRef adds one, Release drops one and returns what is left.
// The display behind them (its modes, the frame it shows) is in ddraw_display.h, the driver
// under it in ddraw_driver.h.

#include "platform/win32/types.h"

namespace win32 {

// Results. Every operation returns DD_OK (0) on success.
constexpr HRESULT DD_OK = 0;
constexpr HRESULT MakeDirectDrawResult(uint32_t code) {
  return static_cast<HRESULT>(0x88760000u | code);
}
constexpr HRESULT DDERR_GENERIC = E_FAIL;
constexpr HRESULT DDERR_INVALIDPARAMS = E_INVALIDARG;
constexpr HRESULT DDERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DDERR_UNSUPPORTED = E_NOTIMPL;
constexpr HRESULT DDERR_INVALIDPIXELFORMAT = MakeDirectDrawResult(145);
constexpr HRESULT DDERR_NOCOOPERATIVELEVELSET = MakeDirectDrawResult(212);
constexpr HRESULT DDERR_NOEXCLUSIVEMODE = MakeDirectDrawResult(225);
constexpr HRESULT DDERR_NOTFOUND = MakeDirectDrawResult(255);
constexpr HRESULT DDERR_SURFACEBUSY = MakeDirectDrawResult(430);
constexpr HRESULT DDERR_NODIRECTDRAWHW = MakeDirectDrawResult(563);
constexpr HRESULT DDERR_PRIMARYSURFACEALREADYEXISTS = MakeDirectDrawResult(564);
constexpr HRESULT DDERR_EXCLUSIVEMODEALREADYSET = MakeDirectDrawResult(581);
constexpr HRESULT DDERR_NOTLOCKED = MakeDirectDrawResult(584);
constexpr HRESULT DDERR_NOTPALETTIZED = MakeDirectDrawResult(589);
constexpr HRESULT DDERR_INVALIDMODE = MakeDirectDrawResult(590);

// SetCooperativeLevel flags.
constexpr DWORD DDSCL_FULLSCREEN = 0x00000001;
constexpr DWORD DDSCL_NORMAL = 0x00000008;
constexpr DWORD DDSCL_EXCLUSIVE = 0x00000010;

// IDirectDraw2::SetDisplayMode flags.
constexpr DWORD DDSDM_STANDARDVGAMODE = 0x00000001;

// Surface description flags: which fields are valid.
constexpr DWORD DDSD_CAPS = 0x00000001;
constexpr DWORD DDSD_HEIGHT = 0x00000002;
constexpr DWORD DDSD_WIDTH = 0x00000004;
constexpr DWORD DDSD_PITCH = 0x00000008;
constexpr DWORD DDSD_BACKBUFFERCOUNT = 0x00000020;
constexpr DWORD DDSD_LPSURFACE = 0x00000800;
constexpr DWORD DDSD_PIXELFORMAT = 0x00001000;

// Surface capabilities.
constexpr DWORD DDSCAPS_BACKBUFFER = 0x00000004;
constexpr DWORD DDSCAPS_COMPLEX = 0x00000008;
constexpr DWORD DDSCAPS_FLIP = 0x00000010;
constexpr DWORD DDSCAPS_FRONTBUFFER = 0x00000020;
constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x00000200;

// Pixel format flags.
constexpr DWORD DDPF_PALETTEINDEXED8 = 0x00000020;
constexpr DWORD DDPF_RGB = 0x00000040;

// Palette capabilities.
constexpr DWORD DDPCAPS_8BIT = 0x00000004;
constexpr DWORD DDPCAPS_ALLOW256 = 0x00000040;

struct DDCOLORKEY {
  DWORD dwColorSpaceLowValue;
  DWORD dwColorSpaceHighValue;
};

struct DDPIXELFORMAT {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwFourCC;
  DWORD dwRGBBitCount;
  DWORD dwRBitMask;
  DWORD dwGBitMask;
  DWORD dwBBitMask;
  DWORD dwRGBAlphaBitMask;
};

struct DDSCAPS {
  DWORD dwCaps;
};

// The surface description. On the 32-bit system it is 108 bytes long; here the memory address
// is 8 bytes wide, so callers set dwSize to sizeof(DDSURFACEDESC) and the surface checks it.
struct DDSURFACEDESC {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwHeight;
  DWORD dwWidth;
  LONG lPitch;
  DWORD dwBackBufferCount;
  DWORD dwRefreshRate;
  DWORD dwAlphaBitDepth;
  DWORD dwReserved;
  void* lpSurface;
  DDCOLORKEY ddckCKDestOverlay;
  DDCOLORKEY ddckCKDestBlt;
  DDCOLORKEY ddckCKSrcOverlay;
  DDCOLORKEY ddckCKSrcBlt;
  DDPIXELFORMAT ddpfPixelFormat;
  DDSCAPS ddsCaps;
};

struct PALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
};

extern const GUID IID_IUnknown;
extern const GUID IID_IDirectDraw;
extern const GUID IID_IDirectDraw2;

class IUnknown {
 public:
  virtual HRESULT QueryInterface(const GUID& interfaceId, void** object) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;
};

class IDirectDrawPalette;
class IDirectDrawSurface;

class IDirectDraw : public IUnknown {
 public:
  // DDSCL_EXCLUSIVE + DDSCL_FULLSCREEN with a window takes the display; DDSCL_NORMAL shares it.
  virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
  virtual HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) = 0;
  virtual HRESULT CreateSurface(DDSURFACEDESC* description, IDirectDrawSurface** surface,
                                IUnknown* outer) = 0;
  // `entries` holds 256 entries for DDPCAPS_8BIT.
  virtual HRESULT CreatePalette(DWORD flags, const PALETTEENTRY* entries,
                                IDirectDrawPalette** palette, IUnknown* outer) = 0;

 protected:
  ~IDirectDraw() = default;
};

class IDirectDraw2 : public IUnknown {
 public:
  virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
  // refreshRate 0 is the default rate; flags 0 or DDSDM_STANDARDVGAMODE.
  virtual HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD refreshRate,
                                 DWORD flags) = 0;
  virtual HRESULT CreateSurface(DDSURFACEDESC* description, IDirectDrawSurface** surface,
                                IUnknown* outer) = 0;
  virtual HRESULT CreatePalette(DWORD flags, const PALETTEENTRY* entries,
                                IDirectDrawPalette** palette, IUnknown* outer) = 0;

 protected:
  ~IDirectDraw2() = default;
};

class IDirectDrawSurface : public IUnknown {
 public:
  // The surface attached with the given capabilities (DDSCAPS_BACKBUFFER), with a reference.
  virtual HRESULT GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** attached) = 0;
  // Fills the description (size, pitch, memory address of `rect`'s top-left pixel or of the
  // whole surface when `rect` is null, pixel format). The memory stays valid after Unlock,
  // until the surface is released.
  virtual HRESULT Lock(RECT* rect, DDSURFACEDESC* description, DWORD flags, HANDLE event) = 0;
  virtual HRESULT Unlock(void* memory) = 0;
  // Attaches the palette (with a reference of its own) in place of the one attached before;
  // null detaches. Only 8-bit surfaces take a palette.
  virtual HRESULT SetPalette(IDirectDrawPalette* palette) = 0;

 protected:
  ~IDirectDrawSurface() = default;
};

class IDirectDrawPalette : public IUnknown {
 public:
  virtual HRESULT GetEntries(DWORD flags, DWORD base, DWORD count, PALETTEENTRY* entries) = 0;
  virtual HRESULT SetEntries(DWORD flags, DWORD base, DWORD count, const PALETTEENTRY* entries) = 0;

 protected:
  ~IDirectDrawPalette() = default;
};

// Creates the display object for the default display (driver null); no outer object.
HRESULT DirectDrawCreate(GUID* driver, IDirectDraw** directDraw, IUnknown* outer);

}  // namespace win32
