#pragma once
// The sound module: DirectSound bound by name at start-up and released at program end.
// Every entry is null when the library or the entry is missing; a caller tests it first.

#include "platform/win32/dsound.h"
#include "platform/win32/types.h"

namespace karn {

// From LoadLibraryA("DSound.dll"); null when loading failed.
extern win32::HMODULE SoundLibraryHandle;

extern win32::DirectSoundCreateEntry DirectSoundCreate;
extern win32::DirectSoundEnumerateAEntry DirectSoundEnumerateA;
extern win32::DirectSoundEnumerateAEntry DirectSoundEnumerate;  // the same entry
extern win32::DirectSoundCaptureCreateEntry DirectSoundCaptureCreate;
extern win32::DirectSoundCaptureEnumerateAEntry DirectSoundCaptureEnumerateA;
extern win32::DirectSoundCaptureEnumerateAEntry DirectSoundCaptureEnumerate;  // the same entry

// Start-up: ReleaseSoundModule into the exit-procedure slot (the previous occupant kept),
// the input format tables filled, the library loaded and its entries resolved.
void InitSoundModule();

// Exit procedure: the library freed (silently failing when there is none), the previous
// exit procedure put back.
void ReleaseSoundModule();

}  // namespace karn
