#include "lib/runtime/text_channel.h"

#include "lib/runtime/flavour.h"
#include "lib/runtime/run_error.h"

namespace karn {

TextChannel StandardInput;
TextChannel StandardOutput;

namespace {

void Reopen(TextChannel& channel, ChannelMode mode) {
  if (!channel.keepHandleOnReopen) {
    channel.handle = flavour::StandardHandle(mode == ChannelMode::Output);
  }
  if (channel.read == nullptr) channel.read = StandardReadCallback;
  if (channel.write == nullptr) channel.write = StandardWriteCallback;
  channel.mode = mode;
  channel.apiCode = 0;
}

}  // namespace

void ReopenForReading(TextChannel& channel) { Reopen(channel, ChannelMode::Input); }

void ReopenForWriting(TextChannel& channel) { Reopen(channel, ChannelMode::Output); }

uint32_t StandardReadCallback(TextChannel& channel, char* destination, uint32_t count,
                              uint32_t& delivered) {
  return flavour::ReadHandle(channel.handle, destination, count, delivered, channel.apiCode);
}

uint32_t StandardWriteCallback(TextChannel& channel, const char* source, uint32_t count,
                               uint32_t& written) {
  uint32_t status = flavour::WriteHandle(channel.handle, source, count, written, channel.apiCode);
  if (status == 0 && written < count) return run_error::kShortWrite;
  return status;
}

}  // namespace karn
