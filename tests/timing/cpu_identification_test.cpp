#include "lib/timing/cpu_identification.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/timing/fake_machine.h"

namespace karn {
namespace {

using timing_fakes::FakeMachineTest;
using timing_fakes::kMmxFeature;
using timing_fakes::kTscFeature;
using timing_fakes::MakeCpuidProcessor;
using timing_fakes::MakeIntel;

struct IdentityCase {
  const char* processor;
  std::function<void(x86::FakeProcessor&)> build;
  uint32_t typeCode;
  const char* name;
  bool cpuid;
  bool tsc;
  bool mmx;
  bool threeDNow;
};

void NoCpuid(x86::FakeProcessor& cpu, bool alignChangeable) {
  cpu.SetIdFlagChangeable(false);
  cpu.SetAlignFlagChangeable(alignChangeable);
}

const IdentityCase kIdentityCases[] = {
    {"80386", [](x86::FakeProcessor& c) { NoCpuid(c, false); }, 1, "Intel 80386", false, false,
     false, false},
    {"80486 without CPUID", [](x86::FakeProcessor& c) { NoCpuid(c, true); }, 2, "Intel 80486",
     false, false, false, false},
    {"486 of another vendor (division keeps the zero flag)",
     [](x86::FakeProcessor& c) {
       NoCpuid(c, true);
       c.SetDivisionKeepsZeroFlag(true);
     },
     0x8002, "Intel 80486", false, false, false, false},
    {"Pentium whose ID flag only changes at the second probe",
     [](x86::FakeProcessor& c) {
       NoCpuid(c, true);
       // Fixed at HasCpuid, changeable at IsIdFlagFixed, for each of three identifications.
       c.QueueIdFlagChangeable({false, true, false, true, false, true});
     },
     3, "Intel Pentium(R)", false, false, false, false},
    {"highest leaf 0",
     [](x86::FakeProcessor& c) {
       MakeIntel(c, 6, 8, kTscFeature | kMmxFeature);
       c.SetVendor("GenuineIntel", 0);
     },
     7, "Unknown Pentium", true, false, false, false},
    {"highest leaf negative as a signed number",
     [](x86::FakeProcessor& c) {
       MakeIntel(c, 5, 2, kTscFeature | kMmxFeature);
       c.SetVendor("GenuineIntel", 0x80000004u);
     },
     7, "Unknown Pentium", true, false, false, false},
    {"family 4", [](x86::FakeProcessor& c) { MakeIntel(c, 4, 3, 0); }, 2, "Intel 80486", true,
     false, false, false},
    {"family 5 with TSC and MMX",
     [](x86::FakeProcessor& c) { MakeIntel(c, 5, 4, kTscFeature | kMmxFeature); }, 3,
     "Intel Pentium(R)", true, true, true, false},
    {"family 6 model 1", [](x86::FakeProcessor& c) { MakeIntel(c, 6, 1, kTscFeature); }, 4,
     "Intel PentiumPro(R)", true, true, false, false},
    {"family 6 model 6",
     [](x86::FakeProcessor& c) { MakeIntel(c, 6, 6, kTscFeature | kMmxFeature); }, 5,
     "Intel PentiumII(R)", true, true, true, false},
    {"family 6 model 8",
     [](x86::FakeProcessor& c) { MakeIntel(c, 6, 8, kTscFeature | kMmxFeature); }, 5,
     "Intel PentiumII(R)", true, true, true, false},
    {"family 7", [](x86::FakeProcessor& c) { MakeIntel(c, 7, 0, kMmxFeature); }, 6,
     "Intel PentiumIII(R)", true, false, true, false},
    {"family 15", [](x86::FakeProcessor& c) { MakeIntel(c, 15, 2, kTscFeature); }, 7,
     "Unknown Pentium", true, true, false, false},
    {"family 3 with CPUID", [](x86::FakeProcessor& c) { MakeIntel(c, 3, 0, 0); }, 7,
     "Unknown Pentium", true, false, false, false},
    {"family 5 of another vendor with 3DNow!",
     [](x86::FakeProcessor& c) {
       MakeCpuidProcessor(c, "AuthenticAMD", 5, 8, kTscFeature | kMmxFeature);
       c.SetLeaf(0x80000000u, {0x80000001u, 0, 0, 0});
       c.SetLeaf(0x80000001u, {0, 0, 0, 0x80000000u});
     },
     0x8003, "Intel Pentium(R)", true, true, true, true},
    {"3DNow! bit with the highest extended leaf exactly 0x80000000",
     [](x86::FakeProcessor& c) {
       MakeCpuidProcessor(c, "AuthenticAMD", 6, 2, kTscFeature | kMmxFeature);
       c.SetLeaf(0x80000000u, {0x80000000u, 0, 0, 0});
       c.SetLeaf(0x80000001u, {0, 0, 0, 0x80000000u});
     },
     0x8005, "Intel PentiumII(R)", true, true, true, false},
    {"extended leaves without the 3DNow! bit",
     [](x86::FakeProcessor& c) {
       MakeCpuidProcessor(c, "AuthenticAMD", 6, 2, kTscFeature | kMmxFeature);
       c.SetLeaf(0x80000000u, {0x80000008u, 0, 0, 0});
       c.SetLeaf(0x80000001u, {0, 0, 0xFFFFFFFFu, 0x7FFFFFFFu});
     },
     0x8005, "Intel PentiumII(R)", true, true, true, false},
    {"vendor text differing in its last word",
     [](x86::FakeProcessor& c) { MakeCpuidProcessor(c, "GenuineIntex", 6, 1, 0); }, 0x8004,
     "Intel PentiumPro(R)", true, false, false, false},
};

class CpuIdentification : public FakeMachineTest {};

TEST_F(CpuIdentification, TypeNameAndFeaturesOfEachProcessor) {
  for (const IdentityCase& c : kIdentityCases) {
    SCOPED_TRACE(c.processor);
    x86::FakeProcessor fake;
    c.build(fake);
    x86::InstallProcessor(&fake);
    // The identification first: the queued ID-flag answers belong to its probes.
    EXPECT_EQ(GetCpuTypeCode(), c.typeCode);
    EXPECT_EQ(GetCpuType(), c.typeCode & 0x7FFF);
    EXPECT_EQ(std::string(CpuNames[GetCpuType()]), c.name);
    EXPECT_EQ(HasCpuid(), c.cpuid);
    EXPECT_EQ(HasTimeStampCounter(), c.tsc);
    EXPECT_EQ(HasMmx(), c.mmx);
    EXPECT_EQ(Has3DNow(), c.threeDNow);
    if (!c.cpuid) {
      EXPECT_EQ(fake.CpuidCount(), 0u) << "CPUID executed on a processor without it";
    }
  }
}

TEST_F(CpuIdentification, HighestLeafZeroHidesLeafOne) {
  MakeIntel(cpu, 6, 8, kTscFeature | kMmxFeature);
  cpu.SetVendor("AuthenticAMD", 0);
  EXPECT_EQ(GetCpuFeatureFlags(), 0u);
  EXPECT_EQ(GetCpuFamily(), 0u) << "no vendor flag without leaf 1";
  EXPECT_EQ(GetCpuModel(), 0u);
  EXPECT_EQ(GetCpuTypeCode(), 7u);
}

TEST_F(CpuIdentification, FamilyAndModelComeFromLeafOne) {
  MakeCpuidProcessor(cpu, "CyrixInstead", 5, 9, kMmxFeature);
  EXPECT_EQ(GetCpuFamily(), 5u | CpuNotIntelFlag);
  EXPECT_EQ(GetCpuModel(), 9u);
  EXPECT_EQ(GetCpuFeatureFlags(), kMmxFeature);
}

TEST_F(CpuIdentification, LegacyFlagTests) {
  EXPECT_FALSE(IsAlignFlagFixed());
  cpu.SetAlignFlagChangeable(false);
  EXPECT_TRUE(IsAlignFlagFixed());
  cpu.SetIdFlagChangeable(false);
  EXPECT_TRUE(IsIdFlagFixed());
  cpu.SetIdFlagChangeable(true);
  EXPECT_FALSE(IsIdFlagFixed());
  EXPECT_FALSE(DivisionKeepsZeroFlag());
  cpu.SetDivisionKeepsZeroFlag(true);
  EXPECT_TRUE(DivisionKeepsZeroFlag());
}

TEST(CpuNames, KeepsUnknownAsTypeZero) {
  EXPECT_EQ(std::string(CpuNames[0]), "Unknown");
  for (const CpuNameString& name : CpuNames) EXPECT_LE(name.length, 20);
}

}  // namespace
}  // namespace karn
