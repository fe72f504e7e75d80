/*
 * Binds DirectSound at run time and hooks its release into the program's exit procedures.
 * InitSoundModule installs the release procedure, fills the input tables and loads the library,
 * and only then can it look names up through the shared handle. ReleaseSoundModule gives back the
 * library and the exit slot.
 */
#include "lib/sound/sound_module.h"
#include "lib/runtime/flavour_mark.h"

#include "lib/runtime/exit_chain.h"
#include "lib/sound/input_formats.h"
#include "platform/win32/kernel32_library.h"

// A module of the Win32 flavour (lib/runtime/flavour_mark.h).
[[gnu::used]] static constexpr const char* kFlavourMark = &karn_flavour_win32;

namespace karn {

win32::HMODULE SoundLibraryHandle = nullptr;
win32::DirectSoundCreateEntry DirectSoundCreate = nullptr;
win32::DirectSoundEnumerateAEntry DirectSoundEnumerateA = nullptr;
win32::DirectSoundEnumerateAEntry DirectSoundEnumerate = nullptr;
win32::DirectSoundCaptureCreateEntry DirectSoundCaptureCreate = nullptr;
win32::DirectSoundCaptureEnumerateAEntry DirectSoundCaptureEnumerateA = nullptr;
win32::DirectSoundCaptureEnumerateAEntry DirectSoundCaptureEnumerate = nullptr;

namespace {

ExitProcedure savedExitProcedure = nullptr;

template <typename Entry>
Entry Resolve(const char* name) {
  // Through the generic function pointer type: the entry's real type is its published one.
  using AnyFunction = void (*)();
  return reinterpret_cast<Entry>(
      reinterpret_cast<AnyFunction>(win32::GetProcAddress(SoundLibraryHandle, name)));
}

}  // namespace

void InitSoundModule() {
  // Read before the slot is overwritten, as this copy is the only way back to the earlier
  // procedure. A second initialisation without a release would save ReleaseSoundModule itself.
  savedExitProcedure = ExitProcedureSlot;
  ExitProcedureSlot = ReleaseSoundModule;
  FillKeyboardFormat();
  FillExtendedJoystickFormat();
  SoundLibraryHandle = win32::LoadLibraryA("DSound.dll");
  DirectSoundCreate = Resolve<win32::DirectSoundCreateEntry>("DirectSoundCreate");
  DirectSoundEnumerateA = Resolve<win32::DirectSoundEnumerateAEntry>("DirectSoundEnumerateA");
  // Copied after the lookup, so both names hold the same entry or are both null.
  DirectSoundEnumerate = DirectSoundEnumerateA;
  DirectSoundCaptureCreate =
      Resolve<win32::DirectSoundCaptureCreateEntry>("DirectSoundCaptureCreate");
  DirectSoundCaptureEnumerateA =
      Resolve<win32::DirectSoundCaptureEnumerateAEntry>("DirectSoundCaptureEnumerateA");
  DirectSoundCaptureEnumerate = DirectSoundCaptureEnumerateA;
}

void ReleaseSoundModule() {
  // The entry pointers keep their values, so no call through them may follow.
  win32::FreeLibrary(SoundLibraryHandle);
  ExitProcedureSlot = savedExitProcedure;
}

}  // namespace karn
