#pragma once
// The I/O status and the check that follows every text statement.

#include <cstdint>

namespace karn {

// Status of the last text transfer; 0 when it succeeded.
extern uint32_t IoStatus;

// A non-zero status is cleared and becomes a run-time error with the status as its number.
// The OS/2 flavour first reports "I/O error: status = " s "  API code = " a and a line end.
void IoCheck();

}  // namespace karn
