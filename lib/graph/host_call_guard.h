#pragma once
// The window system and DirectDraw run with the floating-point exceptions masked: the host's
// graphics libraries under them compute with values (NaN tests, overflowing scales) that
// would trap with the run-time's settings, where invalid operation, division by zero and
// overflow raise run-time errors. The program's own settings, with clear flags, come back
// when the guard goes.

#include <cfenv>

namespace karn {

class HostCallGuard {
 public:
  HostCallGuard() { std::feholdexcept(&saved_); }
  ~HostCallGuard() { std::fesetenv(&saved_); }
  HostCallGuard(const HostCallGuard&) = delete;
  HostCallGuard& operator=(const HostCallGuard&) = delete;

 private:
  std::fenv_t saved_;
};

}  // namespace karn
