#pragma once
// The processor's string store (REP STOSD): `count` 32-bit units of `value` from
// `destination` on, in one instruction, which long runs complete at the speed of memory.

#include <cstddef>
#include <cstdint>

namespace x86 {

inline void StoreRepeatedDwords(void* destination, uint32_t value, std::size_t count) {
  asm volatile("rep stosl" : "+D"(destination), "+c"(count) : "a"(value) : "memory");
}

}  // namespace x86
