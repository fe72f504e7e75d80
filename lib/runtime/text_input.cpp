#include "lib/runtime/text_input.h"

#include "lib/runtime/io_check.h"
#include "lib/runtime/text_channel.h"

namespace karn {

bool ReadLine(std::string& line) {
  line.clear();
  TextChannel& channel = StandardInput;
  if (channel.mode != ChannelMode::Input || channel.read == nullptr) {
    IoStatus = 104;  // file not open for input
    IoCheck();
    return false;
  }
  bool readAny = false;
  for (;;) {
    // One character per request: the line ends where the LF is, and nothing after it is
    // taken from the channel.
    char c = 0;
    uint32_t delivered = 0;
    uint32_t status = channel.read(channel, &c, 1, delivered);
    if (status != 0) {
      IoStatus = status;
      IoCheck();
      return false;
    }
    if (delivered == 0) break;
    readAny = true;
    if (c == '\n') break;
    if (c != '\r') line += c;
  }
  return readAny;
}

}  // namespace karn
