#pragma once
// The key decoder, the one grammar of what a terminal sends: UTF-8 text, control codes, CSI
// and SS3 sequences and xterm mouse reports turned into PC key events and console mouse
// events, and the terminal's replies to questions (device attributes, graphics attributes,
// mode reports, window reports, kitty's graphics answers, its name) into reply events.
//
// It accepts the union of what xterm, VTE, tmux and the Linux console send: CSI and SS3
// arrows, Home and End in all their forms, Ins/Del/PgUp/PgDn, F1-F12 (the Linux console's
// CSI [A .. CSI [E included), xterm modifier parameters (CSI 1;5D, CSI 15;2~), CSI u keys,
// Alt as an ESC prefix, 0x7F and 0x08 as Backspace, SGR (CSI < b;x;y M/m), X10 (CSI M b x y)
// and urxvt (CSI b;x;y M) mouse reports. Every complete CSI or SS3 sequence is consumed
// whole, known or not; a broken one is dropped up to the byte that broke it; none of it
// leaks in as characters.
//
// OSC, DCS and APC strings (ESC ], ESC P, ESC _: what terminals send as replies) are
// consumed whole, however long, up to BEL or ST (ESC \), and are never keys; CAN and SUB
// cancel one. A terminal never ends a string with another ESC: ESC and the introducer were
// Alt with that key (Alt+] typed before an answer), and what follows is decoded anew (past
// kMaxSequenceBytes, the string is dropped up to that ESC).
//
// Replies are counted (DeviceAttributeAnswers) and, where asked for (KeepReplies), given as
// events in the order they came among the keys.
//
// An ESC, or a prefix that could still become a sequence, waits, so that a key whose bytes
// arrive apart in time (over a network) is still one key: a lone ESC (or one before a
// character) kEscapeTimeoutMs, a sequence or string that has begun (ESC [, ESC O, ESC ],
// ESC P, ESC _) kSequenceTimeoutMs after its last byte. Then a lone ESC is the Esc key,
// ESC and an introducer alone are Alt with that character, and a longer unfinished sequence
// or string is dropped.
//
// Terminals send replies between keys, never inside one; but a key's bytes may be cut in
// transit. A read that begins with whole replies while the start of a key waits for the rest
// (a lone ESC, a sequence cut short) has them taken out: the key goes on waiting, on its own
// time. An ESC followed at once by a reply is the Esc key.
//
// The decoder owns no time source and no descriptor: callers pass the time in milliseconds
// and the bytes they read.

#include <cstddef>
#include <cstdint>
#include <deque>

#include "device/terminal/key_event.h"

namespace device {

class KeyDecoder {
 public:
  static constexpr uint32_t kEscapeTimeoutMs = 250;
  static constexpr uint32_t kSequenceTimeoutMs = 1000;
  // A sequence longer than this is not kept; its remaining bytes are skipped up to its final
  // byte.
  static constexpr size_t kMaxSequenceBytes = 64;

  // Adds bytes that arrived at `nowMs` and decodes what they complete.
  void Feed(const uint8_t* bytes, size_t count, uint64_t nowMs);

  // Takes the next decoded event. A waiting prefix is resolved first when its time is up.
  bool Next(InputEvent& event, uint64_t nowMs);

  // Looks at the next decoded event without taking it (resolving a waiting prefix whose time
  // is up, like Next).
  bool Peek(InputEvent& event, uint64_t nowMs);

  // No more bytes will come: whatever waits is resolved now, as if its time were up.
  void EndOfInput();

  // Milliseconds until a waiting prefix is resolved; -1 when nothing waits.
  int32_t MillisecondsUntilTimeout(uint64_t nowMs) const;

  // Decoded events not yet taken.
  size_t EventCount() const { return events_.size(); }
  // Bytes held back as a possible sequence prefix.
  size_t PendingByteCount() const { return pendingCount_; }
  // Answers to a request for the primary device attributes (CSI ? ... c) consumed so far.
  uint64_t DeviceAttributeAnswers() const { return deviceAttributeAnswers_; }

  // While set, decoded events are not kept: replies are still counted, and nothing
  // allocates (for a way out that may run in a signal handler).
  void DropEvents(bool drop) { dropEvents_ = drop; }
  // Whether replies are given as events (InputKind::Reply); they are only counted otherwise.
  void KeepReplies(bool keep) { keepReplies_ = keep; }

 private:
  void Decode(bool timeUp);
  // Whether the start of a key (not of a string) waits for more bytes.
  bool KeyWaits() const;
  // Consumes the whole replies at the start of `bytes` while a key waits; answers how many
  // bytes they took.
  size_t TakeLeadingReplies(const uint8_t* bytes, size_t count);
  void ResolveTimeout(uint64_t nowMs);
  // How long what waits may wait after its last byte.
  uint32_t TimeoutMs() const;
  // Whether the byte ends the tail of an overlong string; it is then taken (ST, BEL) or left
  // to be decoded (after an ESC that is not ST).
  bool EndsSkippedString(uint8_t c, bool& keep);
  void TakeReply(const TerminalReply& reply);
  // The reply an overlong string was, from the head kept of it.
  void TakeSkippedStringReply();

  uint8_t pending_[kMaxSequenceBytes] = {};
  size_t pendingCount_ = 0;
  bool skippingSequence_ = false;  // dropping the tail of an overlong sequence
  bool skippingString_ = false;    // dropping the tail of an overlong string
  bool stringEsc_ = false;         // ... and its last byte was an ESC
  uint64_t lastByteMs_ = 0;
  uint8_t mouseButtons_ = 0;  // buttons held according to the mouse reports so far
  uint64_t deviceAttributeAnswers_ = 0;
  bool dropEvents_ = false;
  bool keepReplies_ = false;
  uint8_t skippedHead_[kMaxSequenceBytes] = {};  // the start of the string being skipped
  std::deque<InputEvent> events_;
};

}  // namespace device
