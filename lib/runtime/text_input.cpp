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
  auto next = [&](char& c, bool& end) {
    uint32_t status = NextCharacter(channel, c, end);
    if (status == 0) return true;
    IoStatus = status;
    IoApiCode = channel.apiCode;
    IoCheckAt(statementAddress);
    return false;
  };
  for (;;) {
    char c = 0;
    bool end = false;
    if (!next(c, end)) return false;
    if (end) break;
    if (channel.lineFeedMayFollow) {
      channel.lineFeedMayFollow = false;
      if (c == '\n') continue;  // the rest of the last line's CR LF
    }
    readAny = true;
    if (c == '\n') break;
    if (c != '\r') {
      line += c;
      continue;
    }
    // CR LF is one line end and CR alone another. The LF is looked for only where it is
    // there already, so that a line ended by CR is not held until more input comes; the
    // console's line always has it.
    if (channel.oneCharPerRead || channel.readAheadStart < channel.readAheadEnd) {
      if (!next(c, end)) return false;
      if (!end && c != '\n') --channel.readAheadStart;  // the next line's first character
    } else {
      channel.lineFeedMayFollow = true;
    }
    break;
  }
  return readAny;
}

}  // namespace karn
