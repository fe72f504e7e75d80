#pragma once
// Run-time errors: "RunError #n at XXXXXXXX", exit code 4.

#include <cstdint>
#include <string_view>

namespace karn {

// Run-time error numbers the library raises.
namespace run_error {
constexpr int32_t kDivisionByZero = 200;
constexpr int32_t kArrayBounds = 201;
constexpr int32_t kStackOverflow = 202;
constexpr int32_t kHeapOverflow = 203;
constexpr int32_t kFloatOverflow = 205;
constexpr int32_t kFloatUnderflow = 206;
constexpr int32_t kFloatInvalid = 207;
constexpr int32_t kIntegerOverflow = 215;
constexpr int32_t kAccessViolation = 216;
// A breakpoint instruction, and a write that transferred fewer bytes than asked: one number.
constexpr int32_t kBreakpointOrShortWrite = 305;
constexpr int32_t kCtrlC = 306;
constexpr int32_t kCtrlBreak = 307;
constexpr int32_t kEndOfProcess = 308;
}  // namespace run_error

// The number and code address (relative to the executable's load address) of the run-time
// error being reported; 0 while none arose. Exit procedures may read them.
extern int32_t ErrorNumber;
extern uint32_t ErrorAddress;

// Raises run-time error `number` at the calling code address.
[[noreturn]] void RunError(int32_t number);

// Raises run-time error `number` at an absolute code address (a faulting instruction).
// An error raised while the exit procedures of an earlier one (or of a halt) run takes its
// place, and the remaining exit procedures still run; an error raised while the message is
// being shown ends the process at once, after a plain report on the error stream.
[[noreturn]] void RunErrorAt(int32_t number, uintptr_t codeAddress);

// The address of the calling instruction for a return address taken with
// __builtin_return_address(0): one byte back lies inside the call.
inline uintptr_t CallerAddress(void* returnAddress) {
  return reinterpret_cast<uintptr_t>(returnAddress) - 1;
}

}  // namespace karn
