#pragma once
// A fake clock and a fake processor installed for one test, with builders for the
// processors the tests play.

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "device/clock/fake_clock.h"
#include "platform/x86/fake_processor.h"

namespace karn::testing {

constexpr uint32_t kTscFeature = 1u << 4;
constexpr uint32_t kMmxFeature = 1u << 23;

// One count of the OS/2 time base.
constexpr uint64_t kTenMicroseconds = 10'000;
constexpr uint64_t kMillisecond = 1'000'000;

// A processor with CPUID, highest leaf 1, and the given vendor, family, model and features.
inline void MakeCpuidProcessor(x86::FakeProcessor& cpu, std::string_view vendor, uint32_t family,
                               uint32_t model, uint32_t features) {
  cpu.SetVendor(vendor, 1);
  cpu.SetSignature(family, model, features);
}

inline void MakeIntel(x86::FakeProcessor& cpu, uint32_t family, uint32_t model, uint32_t features) {
  MakeCpuidProcessor(cpu, "GenuineIntel", family, model, features);
}

class FakeMachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device::InstallClock(&clock);
    x86::InstallProcessor(&cpu);
  }
  void TearDown() override {
    x86::InstallProcessor(nullptr);
    device::InstallClock(nullptr);
  }

  device::FakeClock clock;
  x86::FakeProcessor cpu;
};

}  // namespace karn::testing
