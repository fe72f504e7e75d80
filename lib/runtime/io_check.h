#pragma once
// The I/O status and the check that follows every text statement.

#include <cstdint>

namespace karn {

// I/O status values the run-time sets.
constexpr uint32_t kFileNotFound = 2;
constexpr uint32_t kDiskReadError = 100;
constexpr uint32_t kDiskWriteError = 101;
constexpr uint32_t kFileNotOpenForInput = 104;
constexpr uint32_t kFileNotOpenForOutput = 105;

// Status of the last text transfer; 0 when it succeeded.
extern uint32_t IoStatus;

// The system's error code behind a non-zero IoStatus (0 when the system reported none).
extern uint32_t IoApiCode;

// A non-zero status is cleared and becomes a run-time error with the status as its number,
// raised at the calling code address. The OS/2 flavour first reports
// "I/O error: status = " s "  API code = " a and a line end.
void IoCheck();

// The same check, with the run-time error raised at `codeAddress` (the statement's address).
void IoCheckAt(uintptr_t codeAddress);

}  // namespace karn
