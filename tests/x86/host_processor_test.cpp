// The processor port on the real processor: an x86-64 processor has CPUID, a changeable
// alignment-check flag, the time-stamp counter and MMX.

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

#include "lib/timing/cpu_identification.h"
#include "platform/x86/processor.h"

namespace karn::testing {
namespace {

using namespace x86;

TEST(HostProcessor, IdentificationLeafZeroNamesTheVendor) {
  HostProcessor cpu;
  CpuidRegisters leaf0 = cpu.Cpuid(0);
  // Leaf 0 returns the highest basic leaf in EAX, so at least 1 means the feature leaf can be
  // queried too.
  EXPECT_GE(leaf0.eax, 1u);
  char vendor[12];
  // The vendor text is spread over EBX, EDX, ECX in that order, so "GenuineIntel" arrives as
  // "Genu", "ineI", "ntel"; it has no terminator.
  std::memcpy(vendor, &leaf0.ebx, 4);
  std::memcpy(vendor + 4, &leaf0.edx, 4);
  std::memcpy(vendor + 8, &leaf0.ecx, 4);
  for (char c : vendor) EXPECT_TRUE(std::isprint(static_cast<unsigned char>(c))) << int{c};
}

TEST(HostProcessor, IdFlagChangesAndCanBeChangedBack) {
  HostProcessor cpu;
  FlagsProbe first = cpu.InvertFlags(kIdFlag);
  EXPECT_EQ((first.before ^ first.after) & kIdFlag, kIdFlag);
  // The first probe leaves the flag inverted, so this one must start from that value and return it
  // to the original: 0 to 1, then 1 to 0.
  FlagsProbe second = cpu.InvertFlags(kIdFlag);
  EXPECT_EQ(second.before & kIdFlag, first.after & kIdFlag);
  EXPECT_EQ(second.after & kIdFlag, first.before & kIdFlag);
}

TEST(HostProcessor, AlignmentCheckProbeChangesTheFlagAndWritesTheFirstValueBack) {
  HostProcessor cpu;
  FlagsProbe probe = cpu.InvertFlagsOnAlignedStack(kAlignmentCheckFlag);
  EXPECT_EQ((probe.before ^ probe.after) & kAlignmentCheckFlag, kAlignmentCheckFlag);
  // A zero mask inverts nothing, which makes this a plain read of the flags left by the aligned
  // probe.
  FlagsProbe now = cpu.InvertFlags(0);
  EXPECT_EQ(now.before & kAlignmentCheckFlag, probe.before & kAlignmentCheckFlag);
}

TEST(HostProcessor, TimeStampCounterAdvances) {
  HostProcessor cpu;
  uint64_t first = cpu.ReadTimeStampCounter();
  uint64_t second = first;
  // Two close reads may be equal, so reading repeats until the value differs, at most 1000 times.
  for (int i = 0; i < 1000 && second == first; ++i) second = cpu.ReadTimeStampCounter();
  EXPECT_GT(second, first);
}

TEST(HostProcessor, TimingLibraryFindsTheX86_64Baseline) {
  InstallProcessor(nullptr);
  EXPECT_TRUE(karn::HasCpuid());
  EXPECT_FALSE(karn::IsIdFlagFixed());
  EXPECT_FALSE(karn::IsAlignFlagFixed());
  EXPECT_TRUE(karn::HasTimeStampCounter());
  EXPECT_TRUE(karn::HasMmx());
  uint32_t type = karn::GetCpuType();
  // The exact type depends on the machine running the test, so only the inclusive range is
  // checked.
  EXPECT_GE(type, 2u);
  EXPECT_LE(type, 7u);
}

}  // namespace
}  // namespace karn::testing
