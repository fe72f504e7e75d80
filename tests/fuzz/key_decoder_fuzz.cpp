// libFuzzer target for the one grammar of what a terminal sends. The input is a script of
// chunks: a control byte (low 4 bits: chunk length, high 4 bits: tens of milliseconds that
// pass after it) and the chunk's bytes. The decoder must not crash, hang or grow without
// bound; every event it gives must be well formed (keys, pointer reports, replies); and the
// same bytes fed at once or byte by byte, with no time passing, must give the same keys and
// pointer reports in the same order, and the same replies in the same order.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "device/terminal/key_decoder.h"

namespace karn::testing {
namespace {

using namespace device;

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckEvent(const InputEvent& e) {
  switch (e.kind) {
    case InputKind::Mouse:
      Check((e.mouse.buttons & ~0x07) == 0);
      Check((e.mouse.modifiers & ~0x07) == 0);
      Check(static_cast<int>(e.mouse.action) <= static_cast<int>(MouseAction::WheelDown));
      return;
    case InputKind::Key:
      Check((e.key.modifiers & ~0x07) == 0);
      Check(e.key.down);
      Check(e.key.unicode <= 0x10FFFF);
      return;
    case InputKind::Reply:
      Check(static_cast<int>(e.reply.kind) <= static_cast<int>(ReplyKind::Version));
      Check(e.reply.parameterCount <= TerminalReply::kMaxParameters);
      Check(e.reply.textLength <= TerminalReply::kMaxText);
      for (int i = 0; i < e.reply.parameterCount; ++i) Check(e.reply.parameters[i] <= 65535);
      return;
  }
  Check(false);
}

struct Events {
  std::vector<InputEvent> input;    // keys and pointer reports
  std::vector<InputEvent> replies;  // the terminal's replies
  bool operator==(const Events&) const = default;
};

Events Drain(KeyDecoder& decoder, uint64_t now) {
  Events events;
  InputEvent e;
  while (decoder.Next(e, now)) {
    CheckEvent(e);
    (e.kind == InputKind::Reply ? events.replies : events.input).push_back(e);
  }
  return events;
}

}  // namespace
}  // namespace karn::testing

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace karn::testing;
  // In time: chunk by chunk with time passing between them.
  device::KeyDecoder timed;
  timed.KeepReplies(true);
  uint64_t now = 1000;
  size_t fedBytes = 0;
  size_t events = 0;
  for (size_t i = 0; i < size;) {
    uint8_t control = data[i++];
    size_t length = control & 0x0F;
    if (length > size - i) length = size - i;
    timed.Feed(data + i, length, now);
    i += length;
    fedBytes += length;
    now += (control >> 4) * 10;
    Check(timed.PendingByteCount() <= device::KeyDecoder::kMaxSequenceBytes);
    Check(timed.EventCount() + events <= fedBytes);
    const Events drained = Drain(timed, now);
    events += drained.input.size() + drained.replies.size();
  }
  timed.EndOfInput();
  const Events last = Drain(timed, now);
  events += last.input.size() + last.replies.size();
  Check(timed.PendingByteCount() == 0);
  Check(events <= fedBytes);

  // All at once against byte by byte, at one instant; replies kept and not.
  for (bool keep : {true, false}) {
    device::KeyDecoder whole;
    device::KeyDecoder single;
    whole.KeepReplies(keep);
    single.KeepReplies(keep);
    whole.Feed(data, size, 0);
    for (size_t i = 0; i < size; ++i) single.Feed(data + i, 1, 0);
    whole.EndOfInput();
    single.EndOfInput();
    const Events fromWhole = Drain(whole, 0);
    Check(fromWhole == Drain(single, 0));
    Check(keep || fromWhole.replies.empty());
    Check(whole.DeviceAttributeAnswers() == single.DeviceAttributeAnswers());
  }
  return 0;
}
