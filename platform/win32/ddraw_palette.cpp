// 256-entry palettes.

#include <cstring>

#include "platform/win32/ddraw_objects.h"
#include "platform/win32/window_system.h"

namespace win32::ddraw_detail {

Palette::Palette(const PALETTEENTRY* entries) {
  std::memcpy(entries_, entries, sizeof(entries_));
}

HRESULT Palette::QueryInterface(const GUID& interfaceId, void** object) {
  if (object == nullptr) return DDERR_INVALIDPARAMS;
  *object = nullptr;
  if (!(interfaceId == IID_IUnknown)) return E_NOINTERFACE;
  *object = this;
  AddRef();
  return DD_OK;
}

ULONG Palette::Release() {
  ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT Palette::GetEntries(DWORD, DWORD base, DWORD count, PALETTEENTRY* entries) {
  if (entries == nullptr || base > 256 || count > 256 - base) return DDERR_INVALIDPARAMS;
  std::memcpy(entries, entries_ + base, count * sizeof(PALETTEENTRY));
  return DD_OK;
}

HRESULT Palette::SetEntries(DWORD, DWORD base, DWORD count, const PALETTEENTRY* entries) {
  if (entries == nullptr || base > 256 || count > 256 - base) return DDERR_INVALIDPARAMS;
  std::memcpy(entries_ + base, entries, count * sizeof(PALETTEENTRY));
  window_system::PageMayChange();
  return DD_OK;
}

}  // namespace win32::ddraw_detail
