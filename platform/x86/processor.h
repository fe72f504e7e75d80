#pragma once
// The processor port: the few instructions the timing module executes on the processor
// itself (identification, flags-register probes, the 16-bit division flag test, the
// time-stamp counter). The host processor runs the real instructions; a test installs a
// FakeProcessor through the same interface, so the library code under test is the code
// that ships.

#include <cstdint>

namespace x86 {

// EAX, EBX, ECX and EDX as the identification instruction leaves them.
struct CpuidRegisters {
  uint32_t eax = 0;
  uint32_t ebx = 0;
  uint32_t ecx = 0;
  uint32_t edx = 0;
};

// The low 32 bits of the flags register before and after a probe.
struct FlagsProbe {
  uint32_t before = 0;
  uint32_t after = 0;
};

constexpr uint32_t kZeroFlag = 0x40;
constexpr uint32_t kAlignmentCheckFlag = 0x40000;
constexpr uint32_t kIdFlag = 0x200000;

class Processor {
 public:
  virtual ~Processor() = default;
  // Executes the identification instruction (CPUID) for a leaf, sub-leaf 0.
  virtual CpuidRegisters Cpuid(uint32_t leaf) = 0;
  // Reads the flags register, inverts the bits of `mask`, writes the value back and reads
  // the flags register again. The changed value stays in the flags register.
  virtual FlagsProbe InvertFlags(uint32_t mask) = 0;
  // The same with the stack pointer rounded down to a multiple of 4 for the duration;
  // afterwards the value first read is written back and the stack pointer restored.
  virtual FlagsProbe InvertFlagsOnAlignedStack(uint32_t mask) = 0;
  // Sets the zero flag (XOR DX,DX), divides DX:AX = 0x5555 by CX = 2 with the unsigned
  // 16-bit DIV and answers whether the zero flag is still set.
  virtual bool ZeroFlagAfterDivision() = 0;
  // The 64-bit time-stamp counter (RDTSC).
  virtual uint64_t ReadTimeStampCounter() = 0;
};

// The processor the library talks to: the host processor unless a test installed another.
Processor& CurrentProcessor();

// Installs a processor (a fake in tests); nullptr puts the host processor back. The rules of
// device::DeviceSlot hold.
void InstallProcessor(Processor* processor);

// The processor this program runs on, through inline assembly for x86-64.
class HostProcessor final : public Processor {
 public:
  CpuidRegisters Cpuid(uint32_t leaf) override;
  FlagsProbe InvertFlags(uint32_t mask) override;
  FlagsProbe InvertFlagsOnAlignedStack(uint32_t mask) override;
  bool ZeroFlagAfterDivision() override;
  uint64_t ReadTimeStampCounter() override;
};

}  // namespace x86
