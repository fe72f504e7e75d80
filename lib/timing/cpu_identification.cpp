/*
 * Works out the processor type from CPUID where it exists and from the behaviour of flag bits
 * where it does not. GetCpuTypeCode joins the two ways, with HasCpuid choosing the branch. The
 * mark for a vendor other than Intel travels in bit 15 of family and type codes. GetCpuFamily,
 * GetCpuModel and GetCpuFeatureFlags execute CPUID untested, so their callers check HasCpuid
 * first.
 */
#include "lib/timing/cpu_identification.h"

#include "platform/x86/processor.h"

namespace karn {
namespace {

// "GenuineIntel" as EBX, EDX and ECX of leaf 0 hold it.
constexpr uint32_t kIntelEbx = 0x756E6547;  // "Genu"
constexpr uint32_t kIntelEdx = 0x49656E69;  // "ineI"
constexpr uint32_t kIntelEcx = 0x6C65746E;  // "ntel"

constexpr uint32_t kTimeStampCounterBit = 1u << 4;
constexpr uint32_t kMmxBit = 1u << 23;
constexpr uint32_t k3DNowBit = 1u << 31;
constexpr uint32_t kExtendedLeafBase = 0x80000000u;

// The text may have at most 20 characters: copying stops there, but the length byte takes the full
// size and View relies on it.
constexpr CpuNameString MakeName(std::string_view text) {
  CpuNameString name{static_cast<uint8_t>(text.size()), {}};
  for (std::size_t i = 0; i < text.size() && i < sizeof name.characters; ++i) {
    name.characters[i] = text[i];
  }
  return name;
}

x86::CpuidRegisters Cpuid(uint32_t leaf) {
  return x86::CurrentProcessor().Cpuid(leaf);
}

// The comparison is signed, so a highest leaf of 0x80000000 or more also counts as below one.
bool HighestLeafBelowOne(const x86::CpuidRegisters& leaf0) {
  return static_cast<int32_t>(leaf0.eax) < 1;
}

}  // namespace

const CpuNameString CpuNames[8] = {
    MakeName("Unknown"),
    MakeName("Intel 80386"),
    MakeName("Intel 80486"),
    MakeName("Intel Pentium(R)"),
    MakeName("Intel PentiumPro(R)"),
    MakeName("Intel PentiumII(R)"),
    MakeName("Intel PentiumIII(R)"),
    MakeName("Unknown Pentium"),
};

bool HasCpuid() {
  x86::FlagsProbe probe = x86::CurrentProcessor().InvertFlags(x86::kIdFlag);
  return ((probe.before ^ probe.after) & x86::kIdFlag) != 0;
}

uint32_t GetCpuFeatureFlags() {
  if (HighestLeafBelowOne(Cpuid(0))) return 0;
  return Cpuid(1).edx;
}

bool HasTimeStampCounter() {
  return HasCpuid() && (GetCpuFeatureFlags() & kTimeStampCounterBit) != 0;
}

bool HasMmx() {
  return HasCpuid() && (GetCpuFeatureFlags() & kMmxBit) != 0;
}

bool Has3DNow() {
  if (!HasCpuid()) return false;
  // Leaf 0x80000000 answers the highest extended leaf; unless that exceeds the base, leaf
  // 0x80000001 does not exist and its EDX would mean nothing.
  if (Cpuid(kExtendedLeafBase).eax <= kExtendedLeafBase) return false;
  return (Cpuid(kExtendedLeafBase + 1).edx & k3DNowBit) != 0;
}

uint32_t GetCpuFamily() {
  x86::CpuidRegisters leaf0 = Cpuid(0);
  if (HighestLeafBelowOne(leaf0)) return 0;
  bool intel = leaf0.ebx == kIntelEbx && leaf0.edx == kIntelEdx && leaf0.ecx == kIntelEcx;
  uint32_t flag = intel ? 0 : CpuNotIntelFlag;
  // An EAX of 0x673 gives family 6 here and model 7 in GetCpuModel, which GetCpuTypeCode turns
  // into type 5.
  return ((Cpuid(1).eax >> 8) & 0xF) | flag;
}

uint32_t GetCpuModel() {
  if (HighestLeafBelowOne(Cpuid(0))) return 0;
  return (Cpuid(1).eax >> 4) & 0xF;
}

uint32_t GetCpuTypeCode() {
  if (HasCpuid()) {
    uint32_t family = GetCpuFamily();
    uint32_t type = 7;
    switch (family & 0x7FFF) {
      case 4:
        type = 2;
        break;
      case 5:
        type = 3;
        break;
      case 6:
        type = GetCpuModel() == 1 ? 4 : 5;
        break;
      case 7:
        type = 6;
        break;
      default:
        break;
    }
    return (family & CpuNotIntelFlag) | type;
  }
  uint32_t flag = DivisionKeepsZeroFlag() ? CpuNotIntelFlag : 0;
  // The alignment test comes first because an 80386 can change neither flag and would otherwise
  // pass for type 2.
  uint32_t type = IsAlignFlagFixed() ? 1 : IsIdFlagFixed() ? 2 : 3;
  return flag | type;
}

uint32_t GetCpuType() {
  return GetCpuTypeCode() & 0x7FFF;
}

bool IsAlignFlagFixed() {
  x86::FlagsProbe probe =
      x86::CurrentProcessor().InvertFlagsOnAlignedStack(x86::kAlignmentCheckFlag);
  return ((probe.before ^ probe.after) & x86::kAlignmentCheckFlag) == 0;
}

bool IsIdFlagFixed() {
  x86::FlagsProbe probe = x86::CurrentProcessor().InvertFlags(x86::kIdFlag);
  return ((probe.before ^ probe.after) & x86::kIdFlag) == 0;
}

bool DivisionKeepsZeroFlag() {
  return x86::CurrentProcessor().ZeroFlagAfterDivision();
}

}  // namespace karn
