#pragma once
// Every member that table installation chooses from, indexed by write operation and by
// bytes per pixel (index B - 1) (pixel_members.cpp, span_members.cpp); and for each span
// member the same work over several rows, which block transfers use. Private to lib/graph.

#include "lib/graph/pixel_routines.h"

namespace karn {

using PageClearMember = decltype(PixelRoutines::pageClear);
using PixelWriteMember = decltype(PixelRoutines::pixelWrite);
using PixelReadMember = decltype(PixelRoutines::pixelRead);
using SpanWriteMember = decltype(PixelRoutines::spanWrite);
using SpanReadMember = decltype(PixelRoutines::spanRead);
using SpanFillMember = decltype(PixelRoutines::spanFill);

extern const PixelWriteMember PixelWriteMembers[4][4];  // [op][B - 1]
extern const PixelReadMember PixelReadMembers[4];       // [B - 1]
extern const SpanWriteMember SpanWriteMembers[4];       // [op], any B
extern const SpanWriteMember KeyedSpanWriteMembers[4];  // [B - 1]
extern const SpanReadMember SpanReadMemberForAnyDepth;
extern const SpanFillMember SpanFillMembers[4];    // [B - 1]
extern const PageClearMember PageClearMembers[4];  // [B - 1]

// What a span member does to `count` bytes from `offset` on, for `rows` rows from row y on,
// the buffer advancing by `stride` bytes a row.
using SpanWriteRowsMember = void (*)(int32_t offset, int32_t y, int32_t rows, int32_t count,
                                     const uint8_t* source, int64_t stride);
using SpanReadRowsMember = void (*)(int32_t offset, int32_t y, int32_t rows, int32_t count,
                                    uint8_t* destination, int64_t stride);

struct SpanWriteWithRows {
  SpanWriteMember span;
  SpanWriteRowsMember rows;
};
struct SpanReadWithRows {
  SpanReadMember span;
  SpanReadRowsMember rows;
};
extern const SpanWriteWithRows SpanWriteRowMembers[8];  // the four operations, then keyed
extern const SpanReadWithRows SpanReadRowMember;

// The rows form of a span member of the tables above; nullptr for any other routine (a stub).
inline SpanWriteRowsMember RowsMemberOf(SpanWriteMember span) {
  for (const SpanWriteWithRows& member : SpanWriteRowMembers) {
    if (member.span == span) return member.rows;
  }
  return nullptr;
}
inline SpanReadRowsMember RowsMemberOf(SpanReadMember span) {
  return span == SpanReadRowMember.span ? SpanReadRowMember.rows : nullptr;
}

}  // namespace karn
