/*
 * Writes the display's messages as bytes: each record function adds to the end of `out`, so a
 * caller joins several records into one message by calling them in turn. AppendFrameRecord passes
 * its pixels through AppendPackBits and fills in the coded length afterwards.
 */
#include "device/browser_display/frame_encoding.h"

#include <algorithm>

namespace device {
namespace {

constexpr size_t kLongestRun = 128;
constexpr size_t kLongestLiteral = 128;

void Append16(uint32_t value, std::vector<uint8_t>& out) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(uint32_t value, uint8_t* at) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

// A run of two is coded as a run only where a literal stretch would end anyway: inside a
// stretch it costs as much as the two literal bytes and ends the stretch.
void AppendPackBits(const uint8_t* bytes, size_t count, std::vector<uint8_t>& out) {
  // 7 7 5 6 6 9 becomes 255 7, then 3 5 6 6 9: the first pair stands where a stretch would begin
  // and is coded as a run, while the second lies inside one and stays literal.
  size_t at = 0;
  size_t literalStart = 0;
  auto flushLiterals = [&](size_t end) {
    while (literalStart < end) {
      const size_t length = std::min(end - literalStart, kLongestLiteral);
      out.push_back(static_cast<uint8_t>(length - 1));
      out.insert(out.end(), bytes + literalStart, bytes + literalStart + length);
      literalStart += length;
    }
  };
  while (at < count) {
    size_t run = 1;
    while (at + run < count && run < kLongestRun && bytes[at + run] == bytes[at]) ++run;
    if (run >= 3 || (run == 2 && literalStart == at)) {
      flushLiterals(at);
      // A run of 3 gives 254 and one of 128 gives 129, so the control byte 128 is never written.
      out.push_back(static_cast<uint8_t>(257 - run));
      out.push_back(bytes[at]);
      at += run;
      literalStart = at;
    } else {
      at += run;
    }
  }
  flushLiterals(count);
}

void AppendModeRecord(uint32_t width, uint32_t height, std::vector<uint8_t>& out) {
  out.push_back(kMode);
  Append16(width, out);
  Append16(height, out);
}

void AppendFrameRecord(const uint8_t* page, int32_t pitch, const PageRect& rect,
                       const PaletteColour* palette, std::vector<uint8_t>& out) {
  out.push_back(kFrame);
  Append16(rect.x, out);
  Append16(rect.y, out);
  Append16(rect.width, out);
  Append16(rect.height, out);
  out.push_back(palette != nullptr ? 1 : 0);
  if (palette != nullptr) {
    for (int i = 0; i < 256; ++i) {
      out.push_back(palette[i].red);
      out.push_back(palette[i].green);
      out.push_back(palette[i].blue);
    }
  }
  const size_t lengthAt = out.size();
  // The coded length is known only at the end, so four bytes are held open. lengthAt is an offset,
  // not a pointer, because `out` may move as it grows.
  out.resize(out.size() + 4);
  const size_t start = out.size();
  // Rows one after another: a run may go on from the end of one row into the next.
  if (rect.width == static_cast<uint32_t>(pitch)) {
    AppendPackBits(page + static_cast<size_t>(rect.y) * pitch, size_t{rect.width} * rect.height,
                   out);
  } else {
    std::vector<uint8_t> rows(size_t{rect.width} * rect.height);
    for (uint32_t y = 0; y < rect.height; ++y) {
      std::copy_n(page + static_cast<ptrdiff_t>(rect.y + y) * pitch + rect.x, rect.width,
                  rows.begin() + static_cast<ptrdiff_t>(y * rect.width));
    }
    AppendPackBits(rows.data(), rows.size(), out);
  }
  Put32(static_cast<uint32_t>(out.size() - start), out.data() + lengthAt);
}

void AppendPointerRecord(bool shown, std::vector<uint8_t>& out) {
  out.push_back(kPointer);
  out.push_back(shown ? 1 : 0);
}

void AppendTitleRecord(std::string_view title, std::vector<uint8_t>& out) {
  // The length field has 16 bits, so a longer title is cut to 65535 bytes.
  const size_t length = std::min<size_t>(title.size(), 0xFFFF);
  out.push_back(kTitle);
  Append16(static_cast<uint32_t>(length), out);
  out.insert(out.end(), title.begin(), title.begin() + static_cast<ptrdiff_t>(length));
}

}  // namespace device
