#pragma once
// The DirectSound entries a program binds by name from "DSound.dll", as types: the library
// itself is not part of this system (on Linux it is normally absent).

#include "platform/win32/types.h"

namespace win32 {

class IUnknown;
class IDirectSound;
class IDirectSoundCapture;

// Called once per sound device: its GUID (null for the primary device), description, module.
using LPDSENUMCALLBACKA = BOOL (*)(GUID* device, LPCSTR description, LPCSTR module, void* context);

using DirectSoundCreateEntry = HRESULT (*)(const GUID* device, IDirectSound** sound,
                                           IUnknown* outer);
using DirectSoundEnumerateAEntry = HRESULT (*)(LPDSENUMCALLBACKA callback, void* context);
using DirectSoundCaptureCreateEntry = HRESULT (*)(const GUID* device, IDirectSoundCapture** capture,
                                                  IUnknown* outer);
using DirectSoundCaptureEnumerateAEntry = HRESULT (*)(LPDSENUMCALLBACKA callback, void* context);

}  // namespace win32
