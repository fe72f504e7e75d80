#include "device/recording/program_session.h"
#include "device/seam/device_slot.h"
#include "platform/x86/processor.h"
#include "platform/x86/processor_player.h"
#include "platform/x86/processor_recorder.h"

namespace x86 {
namespace {

// The host processor, with the recorder in front of it or the player instead of it when the
// program's input is recorded or replayed.
Processor* MakeHostProcessor() {
  if (device::Recording* replay = device::ProgramReplay()) return new ProcessorPlayer(*replay);
  Processor* host = new HostProcessor;
  if (device::RecordingWriter* writer = device::ProgramRecording()) {
    return new ProcessorRecorder(*writer, *host);
  }
  return host;
}

device::DeviceSlot<Processor> processorSlot(MakeHostProcessor);

}  // namespace

Processor& CurrentProcessor() {
  return processorSlot.Current();
}

void InstallProcessor(Processor* processor) {
  processorSlot.Install(processor);
}

CpuidRegisters HostProcessor::Cpuid(uint32_t leaf) {
  CpuidRegisters r;
  asm volatile("cpuid" : "=a"(r.eax), "=b"(r.ebx), "=c"(r.ecx), "=d"(r.edx) : "a"(leaf), "c"(0));
  return r;
}

// The probes push and pop below the stack pointer, so they first step over the 128-byte
// red zone in which the compiler may keep the caller's locals. LEA leaves the flags alone.

FlagsProbe HostProcessor::InvertFlags(uint32_t mask) {
  uint64_t before = 0;
  uint64_t after = 0;
  asm volatile(
      "lea -128(%%rsp), %%rsp\n\t"
      "pushfq\n\t"
      "pop %0\n\t"
      "mov %0, %1\n\t"
      "xor %2, %1\n\t"
      "push %1\n\t"
      "popfq\n\t"
      "pushfq\n\t"
      "pop %1\n\t"
      "lea 128(%%rsp), %%rsp"
      : "=&r"(before), "=&r"(after)
      : "r"(uint64_t{mask})
      : "cc", "memory");
  return {static_cast<uint32_t>(before), static_cast<uint32_t>(after)};
}

FlagsProbe HostProcessor::InvertFlagsOnAlignedStack(uint32_t mask) {
  // With the alignment-check flag set, a misaligned access would fault; between setting it
  // and writing the first value back only aligned pushes and pops run.
  uint64_t before = 0;
  uint64_t after = 0;
  uint64_t savedStack = 0;
  asm volatile(
      "mov %%rsp, %2\n\t"
      "lea -128(%%rsp), %%rsp\n\t"
      "and $-4, %%rsp\n\t"
      "pushfq\n\t"
      "pop %0\n\t"
      "mov %0, %1\n\t"
      "xor %3, %1\n\t"
      "push %1\n\t"
      "popfq\n\t"
      "pushfq\n\t"
      "pop %1\n\t"
      "push %0\n\t"
      "popfq\n\t"
      "mov %2, %%rsp"
      : "=&r"(before), "=&r"(after), "=&r"(savedStack)
      : "r"(uint64_t{mask})
      : "cc", "memory");
  return {static_cast<uint32_t>(before), static_cast<uint32_t>(after)};
}

bool HostProcessor::ZeroFlagAfterDivision() {
  uint8_t zero = 0;
  asm volatile(
      "xor %%dx, %%dx\n\t"
      "mov $0x5555, %%ax\n\t"
      "mov $2, %%cx\n\t"
      "div %%cx\n\t"
      "setz %0"
      : "=r"(zero)
      :
      : "rax", "rcx", "rdx", "cc");
  return zero != 0;
}

uint64_t HostProcessor::ReadTimeStampCounter() {
  uint32_t low = 0;
  uint32_t high = 0;
  asm volatile("rdtsc" : "=a"(low), "=d"(high));
  return (uint64_t{high} << 32) | low;
}

}  // namespace x86
