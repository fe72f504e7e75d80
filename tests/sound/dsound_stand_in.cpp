// A stand-in for the system's sound library, built by the tests as "DSound.dll". Each entry
// answers its own number, so that a caller can tell them apart; unloading says so.

#include <unistd.h>

#include <cstdint>

extern "C" {

int32_t DirectSoundCreate(const void*, void**, void*) {
  return 1;
}
int32_t DirectSoundEnumerateA(void*, void*) {
  return 2;
}
#ifndef KARN_WITHOUT_CAPTURE_CREATE
int32_t DirectSoundCaptureCreate(const void*, void**, void*) {
  return 3;
}
#endif
int32_t DirectSoundCaptureEnumerateA(void*, void*) {
  return 4;
}

__attribute__((destructor)) void SayUnloaded() {
  static const char text[] = "library unloaded\n";
  (void)!::write(1, text, sizeof text - 1);
}
}
