#include "lib/runtime/run_error.h"

#include <string>

#include "lib/runtime/exit_chain.h"
#include "lib/runtime/flavour.h"
#include "lib/runtime/process_end.h"
#include "lib/runtime/run_error_report.h"
#include "lib/runtime/runtime_started.h"
#include "lib/runtime/startup.h"

namespace karn {

int32_t ErrorNumber = 0;
uint32_t ErrorAddress = 0;

namespace {

// Set once the exit procedures of a run-time error have run and its message is being shown,
// and once the plain report after a failed one has begun.
bool reporting = false;
bool reportingLastResort = false;

char* AppendText(char* out, const char* text) {
  while (*text != '\0') *out++ = *text++;
  return out;
}

}  // namespace

// Written without the C library's formatting, so that a signal handler can use it.
void FormatRunErrorMessage(int32_t number, uint32_t address, char (&text)[40]) {
  char* out = AppendText(text, "RunError #");
  uint32_t magnitude = static_cast<uint32_t>(number);
  if (number < 0) {
    *out++ = '-';
    magnitude = 0u - magnitude;
  }
  char digits[10];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (count > 0) *out++ = digits[--count];
  out = AppendText(out, " at ");
  for (int shift = 28; shift >= 0; shift -= 4)
    *out++ = "0123456789ABCDEF"[(address >> shift) & 0xF];
  out = AppendText(out, "\r\n");
  *out = '\0';
}

__attribute__((noinline)) void RunError(int32_t number) {
  RunErrorAt(number, CallerAddress(__builtin_return_address(0)));
}

void RunErrorAt(int32_t number, uintptr_t codeAddress) {
  RunErrorAtOffset(number, flavour::CodeOffset(codeAddress));
}

void RunErrorAtOffset(int32_t number, uint32_t codeOffset) {
  EnterProcessEnd();
  char message[40];
  if (reportingLastResort) flavour::EndProcess(kExitRunError);
  if (reporting) {
    // Showing the message failed: say it the plain way and end.
    reportingLastResort = true;
    FormatRunErrorMessage(ErrorNumber, ErrorAddress, message);
    flavour::ReportLastResort(message);
    flavour::EndProcess(kExitRunError);
  }
  ErrorNumber = number;
  ErrorAddress = codeOffset;
  if (!RuntimeStarted) ReportMissingStartUp("the run-time library", "StartRuntime");
  ExitCode = kExitRunError;
  RunExitProcedures();
  reporting = true;
  FormatRunErrorMessage(ErrorNumber, ErrorAddress, message);
  flavour::ReportRunError(message);
  flavour::EndProcess(kExitRunError);
}

void ReportMissingStartUp(std::string_view what, std::string_view startUp) {
  std::string text = "Karn: ";
  text.append(what).append(what.starts_with("the ") ? " was used" : " was called");
  text.append(" before ").append(startUp).append(": call karn::").append(startUp);
  text.append("() first.\r\n");
  flavour::ReportLastResort(text);
}

}  // namespace karn
