#include "lib/runtime/text_output.h"

#include "lib/runtime/io_check.h"

namespace karn {

void WriteText(TextChannel& channel, std::string_view text) {
  if (IoStatus != 0) return;  // a pending error is reported by the check, not overwritten
  if (channel.mode != ChannelMode::Output || channel.write == nullptr) {
    IoStatus = 105;  // file not open for output
    return;
  }
  uint32_t written = 0;
  IoStatus = channel.write(channel, text.data(), static_cast<uint32_t>(text.size()), written);
}

}  // namespace karn
