/*
 * Short waits poll the millisecond counter against an end computed once on entry, so slow polling
 * does not add up.
 */
#include "lib/timing/delay.h"

#include "lib/timing/time_base.h"

namespace karn {

void DelayMilliseconds(int32_t milliseconds) {
  if (milliseconds >= 155) {
    SleepMilliseconds(static_cast<uint32_t>(milliseconds));
    return;
  }
  uint32_t target = GetMillisecondCount();
  if (milliseconds > 0) target += static_cast<uint32_t>(milliseconds);
  uint32_t now = 0;
  do {
    now = GetMillisecondCount();
  } while (target > now);
}

}  // namespace karn
