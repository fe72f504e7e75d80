#pragma once
// Every member that table installation chooses from, indexed by write operation and by
// bytes per pixel (index B - 1).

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

}  // namespace karn
