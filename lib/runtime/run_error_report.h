#pragma once
// How the library raises and reports run-time errors beyond RunError and RunErrorAt: from
// a platform fault, the message's text, and a start-up call that was forgotten
// (run_error.cpp). Private to the library.

#include <cstdint>
#include <string_view>

namespace karn {

// RunErrorAt at a code address already taken relative to the executable's load address (as
// the platform's exception services report it), so that `addr2line -e PROGRAM 0xXXXXXXXX`
// names the source line.
[[noreturn]] void RunErrorAtOffset(int32_t number, uint32_t codeOffset);

// "RunError #" n " at " 8 upper-case hex digits, CR LF, NUL-terminated.
void FormatRunErrorMessage(int32_t number, uint32_t address, char (&text)[40]);

// Tells on the error stream that the program used `what` before calling the start-up
// `startUp`, e.g. "Karn: OpenGraphicsMode was called before StartGraphicsLibrary: call
// karn::StartGraphicsLibrary() first." A run-time error raised before StartRuntime says it
// the same way before its own report.
void ReportMissingStartUp(std::string_view what, std::string_view startUp);

}  // namespace karn
