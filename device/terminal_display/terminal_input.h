#pragma once
// What a terminal sends, split in two: the answers to the display's questions and the
// pointer's SGR reports (in cells or, with mode 1016, in pixels) for the display, every other
// byte for the key decoder. Replies come whole: a CSI sequence, or a DCS, OSC or APC string
// up to its terminator, however the reads cut it; a sequence still open when no byte came
// for KeyDecoder::kEscapeTimeoutMs goes to the keys as it stands.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace device {

enum class ReplyKind : uint8_t {
  DeviceAttributes,   // CSI ? ... c
  GraphicsAttribute,  // CSI ? item ; status ; values S (XTSMGRAPHICS)
  ModeReport,         // CSI ? mode ; state $ y (DECRPM)
  WindowReport,       // CSI n ; ... t
  KittyGraphics,      // APC G keys ; message ST
  Version,            // DCS > | text ST (XTVERSION)
  Pointer,            // CSI < code ; x ; y M or m
};

struct TerminalReply {
  ReplyKind kind = ReplyKind::DeviceAttributes;
  static constexpr int kMaxParameters = 8;
  uint32_t parameters[kMaxParameters] = {};
  int parameterCount = 0;
  bool release = false;  // Pointer: the final byte was 'm'
  std::string text;      // KittyGraphics, Version: the string's body
};

class TerminalInput {
 public:
  static constexpr size_t kMaxHeldBytes = 4096;

  // Splits bytes that arrived at `nowMs`; the key bytes are appended to `keys`.
  void Feed(const uint8_t* bytes, size_t count, uint64_t nowMs, std::string& keys);
  // An open sequence whose time is up goes to `keys`.
  void Expire(uint64_t nowMs, std::string& keys);
  // Milliseconds until an open sequence expires; -1 when none is open.
  int32_t MillisecondsUntilExpiry(uint64_t nowMs) const;

  bool NextReply(TerminalReply& reply);

 private:
  // Handles the sequence at the start of held_; answers the bytes it took, 0 when it is not
  // complete yet.
  size_t TakeSequence(std::string& keys);

  std::string held_;
  uint64_t heldSinceMs_ = 0;
  std::deque<TerminalReply> replies_;
};

}  // namespace device
