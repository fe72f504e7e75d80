#pragma once
// Processor identification: CPUID presence, vendor, family and model, one of eight
// processor types with its display name, and the time-stamp counter, MMX and 3DNow!.
// Every query reads the processor afresh; nothing is cached.

#include <cstdint>
#include <string_view>

namespace karn {

// Set in a type or family code when the processor was not identified as Intel.
constexpr uint32_t CpuNotIntelFlag = 0x8000;

// A short string: a length byte and up to 20 characters.
struct CpuNameString {
  uint8_t length;
  char characters[20];

  std::string_view View() const { return {characters, length}; }
  operator std::string_view() const { return View(); }
};

// Display names indexed by processor type 0 to 7.
extern const CpuNameString CpuNames[8];

bool HasCpuid();
// EDX of CPUID leaf 1, or 0 when the highest leaf is below 1.
uint32_t GetCpuFeatureFlags();
bool HasTimeStampCounter();
bool HasMmx();
bool Has3DNow();
// Family number 0 to 15, with CpuNotIntelFlag for another vendor.
uint32_t GetCpuFamily();
// Model number 0 to 15.
uint32_t GetCpuModel();
// Processor type 1 to 7, with CpuNotIntelFlag for another vendor.
uint32_t GetCpuTypeCode();
// Processor type 0 to 7; the index into CpuNames.
uint32_t GetCpuType();

// The tests for processors without CPUID.
bool IsAlignFlagFixed();
bool IsIdFlagFixed();
bool DivisionKeepsZeroFlag();

}  // namespace karn
