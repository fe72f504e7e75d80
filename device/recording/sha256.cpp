/*
 * Ends the running digest and returns its text through libmd.
 */
#include "device/recording/sha256.h"

namespace device {

std::string Sha256::Hex() {
  char hex[SHA256_DIGEST_STRING_LENGTH];
  SHA256End(&context_, hex);
  return hex;
}

}  // namespace device
