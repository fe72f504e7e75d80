#pragma once
// Text channels: the run-time library's standard input and output.

#include <cstdint>

namespace karn {

struct TextChannel;

// Read: fill up to `count` bytes at `destination`, set `delivered`; returns an error code,
// 0 for success. Write: transfer `count` bytes from `source`, set `written`; same result.
using ChannelReadCallback = uint32_t (*)(TextChannel& channel, char* destination,
                                         uint32_t count, uint32_t& delivered);
using ChannelWriteCallback = uint32_t (*)(TextChannel& channel, const char* source,
                                          uint32_t count, uint32_t& written);

enum class ChannelMode : uint8_t { Closed, Input, Output };

struct TextChannel {
  uintptr_t handle = 0;           // system handle
  char deviceName[16] = {};       // empty: the standard handles
  bool oneCharPerRead = false;    // the read callback is asked for one character at a time
  bool keepHandleOnReopen = false;  // reopening keeps `handle` instead of opening a file
  ChannelReadCallback read = nullptr;
  ChannelWriteCallback write = nullptr;
  ChannelMode mode = ChannelMode::Closed;
  uint32_t apiCode = 0;           // system error code of the last failed transfer
};

extern TextChannel StandardInput;
extern TextChannel StandardOutput;

// Reopens a channel for reading or for writing. With keepHandleOnReopen the system handle
// stays; otherwise the channel takes the standard handle for its direction.
void ReopenForReading(TextChannel& channel);
void ReopenForWriting(TextChannel& channel);

// The flavour's plain transfers on the channel's system handle (DosRead/DosWrite on OS/2,
// ReadFile/WriteFile on Win32). A write that transfers fewer bytes than asked answers 305.
uint32_t StandardReadCallback(TextChannel& channel, char* destination, uint32_t count,
                              uint32_t& delivered);
uint32_t StandardWriteCallback(TextChannel& channel, const char* source, uint32_t count,
                               uint32_t& written);

}  // namespace karn
