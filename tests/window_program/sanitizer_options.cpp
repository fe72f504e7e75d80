// Under the sanitizers: the host's graphics stack (D-Bus, the GL driver that SDL unloads at
// the end) keeps blocks until the process ends, which the leak check would report as the
// program's. The unit tests, on the fake display, keep the leak check.
extern "C" const char* __asan_default_options() {
  return "detect_leaks=0";
}
