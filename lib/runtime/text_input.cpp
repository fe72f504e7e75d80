#include "lib/runtime/text_input.h"

#include "lib/runtime/io_check.h"
#include "lib/runtime/run_error.h"
#include "lib/runtime/text_channel.h"

namespace karn {
namespace {

// The next character of the channel; `end` is set at the end of input. Answers the status
// of the read callback.
uint32_t NextCharacter(TextChannel& channel, char& c, bool& end) {
  if (channel.readAheadStart == channel.readAheadEnd) {
    uint32_t wanted = channel.oneCharPerRead ? 1 : sizeof channel.readAhead;
    uint32_t delivered = 0;
    channel.apiCode = 0;
    uint32_t status = channel.read(channel, channel.readAhead, wanted, delivered);
    if (status != 0) return status;
    channel.readAheadStart = 0;
    channel.readAheadEnd = delivered < wanted ? delivered : wanted;
    if (channel.readAheadEnd == 0) {
      end = true;
      return 0;
    }
  }
  c = channel.readAhead[channel.readAheadStart++];
  return 0;
}

}  // namespace

__attribute__((noinline)) bool ReadLine(std::string& line) {
  const uintptr_t statementAddress = CallerAddress(__builtin_return_address(0));
  line.clear();
  TextChannel& channel = StandardInput;
  if (channel.mode != ChannelMode::Input || channel.read == nullptr) {
    IoStatus = kFileNotOpenForInput;
    IoApiCode = 0;
    IoCheckAt(statementAddress);
    return false;
  }
  bool readAny = false;
  for (;;) {
    char c = 0;
    bool end = false;
    uint32_t status = NextCharacter(channel, c, end);
    if (status != 0) {
      IoStatus = status;
      IoApiCode = channel.apiCode;
      IoCheckAt(statementAddress);
      return false;
    }
    if (end) break;
    readAny = true;
    if (c == '\n') break;
    if (c != '\r') line += c;
  }
  return readAny;
}

}  // namespace karn
