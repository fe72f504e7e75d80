#include "lib/graph/pixel_routines.h"

#include "lib/graph/graph_state.h"
#include "lib/graph/pixel_members.h"
#include "lib/graph/routine_installation.h"

namespace karn {

PixelRoutines PixelRoutineTable = {NotInitialisedStub, NotInitialisedStub, NotInitialisedStub,
                                   NotInitialisedStub, NotInitialisedStub, NotInitialisedStub};

uint32_t KeyColour = 0;

void NotInitialisedStub() {
  ResultCode = result::kNotInitialised;
}
void NotInitialisedStub(int32_t, int32_t, uint32_t) {
  ResultCode = result::kNotInitialised;
}
uint32_t NotInitialisedStub(int32_t, int32_t) {
  ResultCode = result::kNotInitialised;
  return 0;
}
void NotInitialisedStub(int32_t, int32_t, int32_t, const uint8_t*) {
  ResultCode = result::kNotInitialised;
}
void NotInitialisedStub(int32_t, int32_t, int32_t, uint8_t*) {
  ResultCode = result::kNotInitialised;
}
void NotInitialisedStub(int32_t, int32_t, int32_t) {
  ResultCode = result::kNotInitialised;
}

void InstallNotInitialisedStubs() {
  PixelRoutineTable.pageClear = NotInitialisedStub;
  PixelRoutineTable.pixelWrite = NotInitialisedStub;
  PixelRoutineTable.pixelRead = NotInitialisedStub;
  PixelRoutineTable.spanWrite = NotInitialisedStub;
  PixelRoutineTable.spanRead = NotInitialisedStub;
  PixelRoutineTable.spanFill = NotInitialisedStub;
}

namespace {

bool HasMembersFor(int32_t bytesPerPixel) {
  return bytesPerPixel >= 1 && bytesPerPixel <= 4;
}

// Real members must not be installed while there is no page for them to draw on.
bool DrawingPossible() {
  return ActivePageAddress != nullptr;
}

}  // namespace

void InstallPixelRoutines(int32_t bytesPerPixel) {
  PixelRoutineTable.spanWrite = SpanWriteMembers[Copy];
  PixelRoutineTable.spanRead = SpanReadMemberForAnyDepth;
  if (!HasMembersFor(bytesPerPixel)) return;
  const int32_t index = bytesPerPixel - 1;
  PixelRoutineTable.pageClear = PageClearMembers[index];
  PixelRoutineTable.pixelWrite = PixelWriteMembers[Copy][index];
  PixelRoutineTable.pixelRead = PixelReadMembers[index];
  PixelRoutineTable.spanFill = SpanFillMembers[index];
}

void ResetToNoMode() {
  InstallNotInitialisedStubs();
  BitsPerPixel = 0;
  BytesPerPixel = 0;
  Pitch = 0;
  ModeWasSet = false;
}

void SelectWriteOp(uint32_t op) {
  if (op > And) {
    ResultCode = result::kBadArgument;
    return;
  }
  if (!DrawingPossible()) {
    ResultCode = result::kNotInitialised;
    return;
  }
  if (HasMembersFor(BytesPerPixel)) {
    PixelRoutineTable.pixelWrite = PixelWriteMembers[op][BytesPerPixel - 1];
  }
  PixelRoutineTable.spanWrite = SpanWriteMembers[op];
  ResultCode = result::kSuccess;
}

void SelectSpanKeying(uint8_t on, uint32_t keyColour) {
  KeyColour = keyColour;
  if (!DrawingPossible()) {
    ResultCode = result::kNotInitialised;
    return;
  }
  if (on == 0) {
    PixelRoutineTable.spanWrite = SpanWriteMembers[Copy];
  } else if (HasMembersFor(BytesPerPixel)) {
    PixelRoutineTable.spanWrite = KeyedSpanWriteMembers[BytesPerPixel - 1];
  }
  ResultCode = result::kSuccess;
}

}  // namespace karn
