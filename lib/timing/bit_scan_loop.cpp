// The timed loop of the loop method. Its cost per repetition is what LoopCycles gives, so
// it is written as the exact instruction sequence, in a function of its own that the
// compiler can neither inline nor change.

#include "lib/timing/cpu_speed.h"
#include "lib/timing/speed_measurement.h"

namespace karn {

__attribute__((naked, noinline)) void RunBitScanLoop(uint32_t /*count*/) {
  asm("mov $0x80000000, %eax\n\t"
      "mov %edi, %ecx\n"
      "1:\n\t"
      "bsf %eax, %edx\n\t"
      "dec %ecx\n\t"
      "jnz 1b\n\t"
      "ret");
}

}  // namespace karn
