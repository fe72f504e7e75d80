// libFuzzer target for the key decoder. The input is a script of chunks: a control byte
// (low 4 bits: chunk length, high 4 bits: tens of milliseconds that pass after it) and
// the chunk's bytes. The decoder must not crash, hang or grow without bound; every event
// it gives must be well formed; and the same bytes fed at once or byte by byte, with no
// time passing, must give the same events.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "device/terminal/key_decoder.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckEvent(const device::InputEvent& e) {
  if (e.kind == device::InputKind::Mouse) {
    Check((e.mouse.buttons & ~0x07) == 0);
    Check((e.mouse.modifiers & ~0x07) == 0);
    Check(static_cast<int>(e.mouse.action) <= static_cast<int>(device::MouseAction::WheelDown));
  } else {
    Check(e.kind == device::InputKind::Key);
    Check((e.key.modifiers & ~0x07) == 0);
    Check(e.key.down);
    Check(e.key.unicode <= 0x10FFFF);
  }
}

std::vector<device::InputEvent> Drain(device::KeyDecoder& decoder, uint64_t now) {
  std::vector<device::InputEvent> events;
  device::InputEvent e;
  while (decoder.Next(e, now)) {
    CheckEvent(e);
    events.push_back(e);
  }
  return events;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // In time: chunk by chunk with time passing between them.
  device::KeyDecoder timed;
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
    events += Drain(timed, now).size();
  }
  timed.EndOfInput();
  events += Drain(timed, now).size();
  Check(timed.PendingByteCount() == 0);
  Check(events <= fedBytes);

  // All at once against byte by byte, at one instant.
  device::KeyDecoder whole;
  device::KeyDecoder single;
  whole.Feed(data, size, 0);
  for (size_t i = 0; i < size; ++i) single.Feed(data + i, 1, 0);
  whole.EndOfInput();
  single.EndOfInput();
  Check(Drain(whole, 0) == Drain(single, 0));
  return 0;
}
