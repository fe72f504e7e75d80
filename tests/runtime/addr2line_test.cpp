// The address in a run-time error report, looked up with addr2line in the program that
// printed it, names the source line that faulted.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/processes.h"

namespace karn::testing {
namespace {

// The number and the address of the last "RunError #n at XXXXXXXX" CR LF in a report.
bool ParseReport(const std::string& report, std::string& number, std::string& address) {
  size_t at = report.rfind("RunError #");
  if (at == std::string::npos) return false;
  size_t numberEnd = report.find(" at ", at);
  if (numberEnd == std::string::npos) return false;
  number = report.substr(at + 10, numberEnd - at - 10);
  address = report.substr(numberEnd + 4, 8);
  return address.size() == 8 &&
         address.find_first_not_of("0123456789ABCDEF") == std::string::npos &&
         report.compare(numberEnd + 12, std::string::npos, "\r\n") == 0;
}

// The line number addr2line gives for fault_program.cpp, or 0.
int LineIn(const std::string& location) {
  const std::string file = "fault_program.cpp:";
  size_t at = location.find(file);
  if (at == std::string::npos) return 0;
  return std::atoi(location.c_str() + at + file.size());
}

// The line of fault_program.cpp that carries "fault: <mode>".
int MarkedLine(const std::string& mode) {
  std::ifstream source(KARN_FAULT_PROGRAM_SOURCE);
  std::string line;
  for (int number = 1; std::getline(source, line); ++number) {
    if (line.find("// fault: " + mode) != std::string::npos) return number;
  }
  return 0;
}

TEST(Addr2line, TheReportedAddressNamesTheFaultingSourceLine) {
  struct Case {
    const char* mode;
    const char* number;
  };
  const Case cases[] = {
      {"divide", "200"},                   // the faulting instruction
      {"access", "216"}, {"call", "203"},  // the call of RunError
      {"write", "101"},                    // the output statement
      {"signal", "306"},                   // the call into the library in which Ctrl+C arrived
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    int status = 0;
    std::string report = RunShell(
        std::string("'") + KARN_FAULT_PROGRAM + "' " + c.mode + " 2>&1 </dev/null", status);
    ASSERT_TRUE(WIFEXITED(status)) << report;
    EXPECT_EQ(WEXITSTATUS(status), 4) << report;
    std::string number;
    std::string address;
    ASSERT_TRUE(ParseReport(report, number, address)) << report;
    EXPECT_EQ(number, c.number);

    std::string location =
        RunShell(std::string("addr2line -e '") + KARN_FAULT_PROGRAM + "' 0x" + address, status);
    int line = MarkedLine(c.mode);
    ASSERT_NE(line, 0);
    EXPECT_EQ(LineIn(location), line) << "addr2line says " << location << "for 0x" << address;
  }
}

}  // namespace
}  // namespace karn::testing
