/*
 * Resets a channel for one direction and supplies the default transfers on its system handle. Both
 * reopen functions pass through Reopen, which also raises the I/O check when a named channel may
 * not keep its handle.
 */
#include "lib/runtime/text_channel.h"

#include "lib/runtime/flavour.h"
#include "lib/runtime/io_check.h"
#include "lib/runtime/run_error.h"

namespace karn {

TextChannel StandardInput;
TextChannel StandardOutput;

namespace {

void Reopen(TextChannel& channel, ChannelMode mode, uintptr_t statementAddress) {
  // Closed until the last step, so that ReadLine and TransferText refuse a channel whose reopening
  // failed.
  channel.mode = ChannelMode::Closed;
  channel.apiCode = 0;
  channel.readAheadStart = 0;
  channel.readAheadEnd = 0;
  channel.lineFeedMayFollow = false;
  if (channel.deviceName[0] == '\0') {
    channel.handle = flavour::StandardHandle(mode == ChannelMode::Output);
  } else if (!channel.keepHandleOnReopen) {
    IoStatus = kFileNotFound;
    IoApiCode = 0;
    IoCheckAt(statementAddress);
    return;
  }
  // Callbacks already set survive a reopen; only empty ones get the defaults.
  if (channel.read == nullptr) channel.read = StandardReadCallback;
  if (channel.write == nullptr) channel.write = StandardWriteCallback;
  channel.mode = mode;
}

}  // namespace

// Kept out of line so that the return address lies in the reopening statement, the one the I/O
// check is given.
__attribute__((noinline)) void ReopenForReading(TextChannel& channel) {
  Reopen(channel, ChannelMode::Input, CallerAddress(__builtin_return_address(0)));
}

__attribute__((noinline)) void ReopenForWriting(TextChannel& channel) {
  Reopen(channel, ChannelMode::Output, CallerAddress(__builtin_return_address(0)));
}

uint32_t StandardReadCallback(TextChannel& channel, char* destination, uint32_t count,
                              uint32_t& delivered) {
  return flavour::ReadHandle(channel.handle, destination, count, delivered, channel.apiCode);
}

uint32_t StandardWriteCallback(TextChannel& channel, const char* source, uint32_t count,
                               uint32_t& written) {
  return flavour::WriteHandle(channel.handle, source, count, written, channel.apiCode);
}

}  // namespace karn
