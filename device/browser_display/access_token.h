#pragma once
// The secret that every request to the browser display must carry: 32 random bytes from the
// kernel, written as 64 hexadecimal digits.

#include <string>
#include <string_view>

namespace device {

// A new token; empty when the kernel gave no random bytes.
std::string NewAccessToken();

// Whether `given` is `token`, in a time that depends on the lengths only, never on where
// the two first differ.
bool SameToken(std::string_view given, std::string_view token);

}  // namespace device
