#pragma once
// What a terminal can show, found by one write of questions answered in order, primary
// device attributes last (asked by the terminal's owner after them): the kitty graphics query
// (direct, and through shared memory), the sixel colour registers and largest image
// (XTSMGRAPHICS), whether pointer reports in pixels are offered (DECRQM 1016), the cell size
// in pixels (CSI 16 t), the terminal's name (XTVERSION). Every terminal answers primary device
// attributes, so its answer ends the wait.
//
// What the replies say is checked before it is kept: a cell size outside 1 .. kMaxCellPixels
// is not believed.

#include <cstdint>
#include <string>

#include "device/terminal/key_event.h"

namespace device {

struct TerminalAbilities {
  bool answered = false;  // primary device attributes came
  bool kitty = false;
  bool kittySharedMemory = false;
  bool sixel = false;  // primary device attributes list 4
  bool iterm = false;  // the terminal says it is iTerm2 or WezTerm
  bool utf8 = true;    // its character set is UTF-8 (the locale says)
  uint32_t colourRegisters = 0;
  uint32_t sixelMaxWidth = 0;
  uint32_t sixelMaxHeight = 0;
  bool pixelPointer = false;  // mode 1016 is offered
  uint32_t cellWidth = 0;     // from CSI 16 t; 0 when it did not say
  uint32_t cellHeight = 0;
  std::string version;  // as the terminal wrote it: show it with VisibleText
};

constexpr uint32_t kMaxCellPixels = 512;

// Image ids of the kitty queries.
constexpr uint32_t kKittyQueryId = 31;
constexpr uint32_t kKittySharedMemoryQueryId = 32;

// The questions, in one string; `sharedMemoryName` names a POSIX shared-memory object of
// three bytes for kitty to read (empty: that question is left out).
std::string AbilityQuestions(const std::string& sharedMemoryName);

// Notes what a reply says; answers true for the primary device attributes (the last one).
bool NoteReply(const TerminalReply& reply, TerminalAbilities& abilities);

}  // namespace device
