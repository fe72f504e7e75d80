#pragma once
/// @file
/// The sound module (Win32 flavour): DirectSound bound at run time, and DirectInput's data
/// formats. A program calls InitSoundModule after StartRuntime.

#include "karn/runtime.h"  // first: it tells a compiler without C++20 so
#if __cplusplus >= 202002L
#include "lib/sound/input_formats.h"
#include "lib/sound/sound_module.h"
#endif
