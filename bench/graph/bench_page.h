#pragma once
// The pages the drawing figures work on: the state a 640 x 480 x 8 mode set leaves, on
// memory of the benchmark's own, and a check that a reference does the program's work.

#include <cstdint>
#include <functional>

namespace bench {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;
constexpr int32_t kDrawingRows = 459;  // the paint demo's drawing area above its colour band

// Sets the mode's fields as a 640 x 480 x 8 mode set does, with rows of `pitch` bytes, and
// clears both pages.
void OpenPage(int32_t pitch = kWidth);

// True when `program` and `reference`, each run once on a page that `prepare` has just made,
// leave the same bytes; says on the error stream which figure's reference does other work.
bool SameWork(const char* figure, const std::function<void()>& prepare,
              const std::function<void()>& program, const std::function<void()>& reference);

}  // namespace bench
