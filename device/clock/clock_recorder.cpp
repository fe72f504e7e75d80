/*
 * Asks the clock behind it once, under the lock, then keeps the answer and writes it to the
 * recording that single time.
 */
#include "device/clock/clock_recorder.h"

#include "device/recording/recorded_answers.h"

namespace device {

bool ClockRecorder::HasHighResolutionCounter() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (highResolution_ < 0) {
    highResolution_ = clock_.HasHighResolutionCounter() ? 1 : 0;
    writer_.Append("a", AnswerText("high-resolution-counter", {uint64_t(highResolution_)}));
  }
  return highResolution_ == 1;
}

}  // namespace device
