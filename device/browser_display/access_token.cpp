/*
 * Draws 32 bytes from getrandom, writes them as hexadecimal text, and compares two such texts
 * without stopping at the first difference.
 */
#include "device/browser_display/access_token.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>

namespace device {

std::string NewAccessToken() {
  uint8_t bytes[32];
  size_t got = 0;
  // getrandom may give fewer bytes than asked for, so the loop goes on from what it has.
  while (got < sizeof bytes) {
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return "";
    got += static_cast<size_t>(n);
  }
  constexpr char kDigits[] = "0123456789abcdef";
  std::string token;
  for (uint8_t byte : bytes) {
    token += kDigits[byte >> 4];
    token += kDigits[byte & 15];
  }
  return token;
}

bool SameToken(std::string_view given, std::string_view token) {
  // An empty token matches nothing, not even an empty `given`.
  if (given.size() != token.size() || token.empty()) return false;
  uint8_t difference = 0;
  for (size_t i = 0; i < token.size(); ++i) {
    difference |= static_cast<uint8_t>(given[i] ^ token[i]);
  }
  return difference == 0;
}

}  // namespace device
