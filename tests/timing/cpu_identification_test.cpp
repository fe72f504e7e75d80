#include "lib/timing/cpu_identification.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/timing/fake_machine.h"

namespace karn::testing {
namespace {

// What the identification finds; a feature not named is absent.
struct Features {
  bool cpuid = false;
  bool tsc = false;
  bool mmx = false;
  bool threeDNow = false;
};

struct IdentityCase {
  const char* processor;
  std::function<void(x86::FakeProcessor&)> build;
  uint32_t typeCode;
  const char* name;
  Features features;
};

void NoCpuid(x86::FakeProcessor& cpu, bool alignChangeable) {
  cpu.SetIdFlagChangeable(false);
  cpu.SetAlignFlagChangeable(alignChangeable);
}

const IdentityCase kIdentityCases[] = {
    {.processor = "80386",
     .build = [](x86::FakeProcessor& c) { NoCpuid(c, false); },
     .typeCode = 1,
     .name = "Intel 80386",
     .features = {}},
    {.processor = "80486 without CPUID",
     .build = [](x86::FakeProcessor& c) { NoCpuid(c, true); },
     .typeCode = 2,
     .name = "Intel 80486",
     .features = {}},
    {.processor = "486 of another vendor (division keeps the zero flag)",
     .build =
         [](x86::FakeProcessor& c) {
           NoCpuid(c, true);
           c.SetDivisionKeepsZeroFlag(true);
         },
     .typeCode = 0x8002,
     .name = "Intel 80486",
     .features = {}},
    {.processor = "Pentium whose ID flag only changes at the second probe",
     .build =
         [](x86::FakeProcessor& c) {
           NoCpuid(c, true);
           // Fixed at HasCpuid, changeable at IsIdFlagFixed, for each of three identifications.
           c.QueueIdFlagChangeable({false, true, false, true, false, true});
         },
     .typeCode = 3,
     .name = "Intel Pentium(R)",
     .features = {}},
    {.processor = "highest leaf 0",
     .build =
         [](x86::FakeProcessor& c) {
           MakeIntel(c, 6, 8, kTscFeature | kMmxFeature);
           c.SetVendor("GenuineIntel", 0);
         },
     .typeCode = 7,
     .name = "Unknown Pentium",
     .features = {.cpuid = true}},
    {.processor = "highest leaf negative as a signed number",
     .build =
         [](x86::FakeProcessor& c) {
           MakeIntel(c, 5, 2, kTscFeature | kMmxFeature);
           c.SetVendor("GenuineIntel", 0x80000004u);
         },
     .typeCode = 7,
     .name = "Unknown Pentium",
     .features = {.cpuid = true}},
    {.processor = "family 4",
     .build = [](x86::FakeProcessor& c) { MakeIntel(c, 4, 3, 0); },
     .typeCode = 2,
     .name = "Intel 80486",
     .features = {.cpuid = true}},
    {.processor = "family 5 with TSC and MMX",
     .build = [](x86::FakeProcessor& c) { MakeIntel(c, 5, 4, kTscFeature | kMmxFeature); },
     .typeCode = 3,
     .name = "Intel Pentium(R)",
     .features = {.cpuid = true, .tsc = true, .mmx = true}},
    {.processor = "family 6 model 1",
     .build = [](x86::FakeProcessor& c) { MakeIntel(c, 6, 1, kTscFeature); },
     .typeCode = 4,
     .name = "Intel PentiumPro(R)",
     .features = {.cpuid = true, .tsc = true}},
    {.processor = "family 6 model 6",
     .build = [](x86::FakeProcessor& c) { MakeIntel(c, 6, 6, kTscFeature | kMmxFeature); },
     .typeCode = 5,
     .name = "Intel PentiumII(R)",
     .features = {.cpuid = true, .tsc = true, .mmx = true}},
    {.processor = "family 6 model 8",
     .build = [](x86::FakeProcessor& c) { MakeIntel(c, 6, 8, kTscFeature | kMmxFeature); },
     .typeCode = 5,
     .name = "Intel PentiumII(R)",
     .features = {.cpuid = true, .tsc = true, .mmx = true}},
    {.processor = "family 7",
     .build = [](x86::FakeProcessor& c) { MakeIntel(c, 7, 0, kMmxFeature); },
     .typeCode = 6,
     .name = "Intel PentiumIII(R)",
     .features = {.cpuid = true, .mmx = true}},
    {.processor = "family 15",
     .build = [](x86::FakeProcessor& c) { MakeIntel(c, 15, 2, kTscFeature); },
     .typeCode = 7,
     .name = "Unknown Pentium",
     .features = {.cpuid = true, .tsc = true}},
    {.processor = "family 3 with CPUID",
     .build = [](x86::FakeProcessor& c) { MakeIntel(c, 3, 0, 0); },
     .typeCode = 7,
     .name = "Unknown Pentium",
     .features = {.cpuid = true}},
    {.processor = "family 5 of another vendor with 3DNow!",
     .build =
         [](x86::FakeProcessor& c) {
           MakeCpuidProcessor(c, "AuthenticAMD", 5, 8, kTscFeature | kMmxFeature);
           c.SetLeaf(0x80000000u, {0x80000001u, 0, 0, 0});
           c.SetLeaf(0x80000001u, {0, 0, 0, 0x80000000u});
         },
     .typeCode = 0x8003,
     .name = "Intel Pentium(R)",
     .features = {.cpuid = true, .tsc = true, .mmx = true, .threeDNow = true}},
    {.processor = "3DNow! bit with the highest extended leaf exactly 0x80000000",
     .build =
         [](x86::FakeProcessor& c) {
           MakeCpuidProcessor(c, "AuthenticAMD", 6, 2, kTscFeature | kMmxFeature);
           c.SetLeaf(0x80000000u, {0x80000000u, 0, 0, 0});
           c.SetLeaf(0x80000001u, {0, 0, 0, 0x80000000u});
         },
     .typeCode = 0x8005,
     .name = "Intel PentiumII(R)",
     .features = {.cpuid = true, .tsc = true, .mmx = true}},
    {.processor = "extended leaves without the 3DNow! bit",
     .build =
         [](x86::FakeProcessor& c) {
           MakeCpuidProcessor(c, "AuthenticAMD", 6, 2, kTscFeature | kMmxFeature);
           c.SetLeaf(0x80000000u, {0x80000008u, 0, 0, 0});
           c.SetLeaf(0x80000001u, {0, 0, 0xFFFFFFFFu, 0x7FFFFFFFu});
         },
     .typeCode = 0x8005,
     .name = "Intel PentiumII(R)",
     .features = {.cpuid = true, .tsc = true, .mmx = true}},
    {.processor = "vendor text differing in its last word",
     .build = [](x86::FakeProcessor& c) { MakeCpuidProcessor(c, "GenuineIntex", 6, 1, 0); },
     .typeCode = 0x8004,
     .name = "Intel PentiumPro(R)",
     .features = {.cpuid = true}},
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
    EXPECT_EQ(HasCpuid(), c.features.cpuid);
    EXPECT_EQ(HasTimeStampCounter(), c.features.tsc);
    EXPECT_EQ(HasMmx(), c.features.mmx);
    EXPECT_EQ(Has3DNow(), c.features.threeDNow);
    if (!c.features.cpuid) {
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
}  // namespace karn::testing
