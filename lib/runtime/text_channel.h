#pragma once
// Text channels: the run-time library's standard input and output.

#include <cstdint>

namespace karn {

struct TextChannel;

// Read: fill up to `count` bytes at `destination`, set `delivered`; returns an error code,
// 0 for success. Write: transfer `count` bytes from `source`, set `written`; same result.
using ChannelReadCallback = uint32_t (*)(TextChannel& channel, char* destination, uint32_t count,
                                         uint32_t& delivered);
using ChannelWriteCallback = uint32_t (*)(TextChannel& channel, const char* source, uint32_t count,
                                          uint32_t& written);

enum class ChannelMode : uint8_t { Closed, Input, Output };

struct TextChannel {
  uintptr_t handle = 0;             // system handle
  char deviceName[16] = {};         // empty: the standard handles
  bool oneCharPerRead = false;      // the read callback is asked for one character at a time
  bool keepHandleOnReopen = false;  // reopening keeps `handle` instead of opening a file
  ChannelReadCallback read = nullptr;
  ChannelWriteCallback write = nullptr;
  ChannelMode mode = ChannelMode::Closed;
  uint32_t apiCode = 0;  // system error code of the last failed transfer
  // Characters read ahead and not yet taken (channels read more than one at a time).
  char readAhead[128] = {};
  uint32_t readAheadStart = 0;
  uint32_t readAheadEnd = 0;
  // The last line ended with a CR whose LF, if one follows, was not there yet to be taken.
  bool lineFeedMayFollow = false;
};

extern TextChannel StandardInput;
extern TextChannel StandardOutput;

// Reopens a channel for reading or for writing, dropping what was read ahead. With an empty
// device name the channel takes the standard handle of its direction (0 or 1 on OS/2);
// otherwise, with keepHandleOnReopen, the system handle stays. A named channel without that
// flag would need a system file opened, which this run-time does not do: the I/O status
// becomes 2 (file not found) and the I/O check follows.
void ReopenForReading(TextChannel& channel);
void ReopenForWriting(TextChannel& channel);

// The flavour's plain transfers on the channel's system handle (DosRead/DosWrite on OS/2,
// ReadFile/WriteFile on Win32); a failed system call leaves its code in `apiCode`. A reopened
// channel without callbacks of its own gets these.
uint32_t StandardReadCallback(TextChannel& channel, char* destination, uint32_t count,
                              uint32_t& delivered);
uint32_t StandardWriteCallback(TextChannel& channel, const char* source, uint32_t count,
                               uint32_t& written);

}  // namespace karn
