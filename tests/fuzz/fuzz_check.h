#pragma once
// What a fuzz target does with a broken invariant: says which, and aborts, so that libFuzzer
// keeps the input.

#include <cstdio>
#include <cstdlib>

namespace karn::testing {

inline void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

}  // namespace karn::testing
