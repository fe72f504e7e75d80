#include "device/terminal_display/terminal_abilities.h"

#include "device/terminal_display/base64.h"

namespace device {

std::string AbilityQuestions(const std::string& sharedMemoryName) {
  std::string questions =
      "\x1b_Gi=" + std::to_string(kKittyQueryId) + ",s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
  if (!sharedMemoryName.empty()) {
    std::string name;
    AppendBase64(reinterpret_cast<const uint8_t*>(sharedMemoryName.data()), sharedMemoryName.size(),
                 name);
    questions += "\x1b_Gi=" + std::to_string(kKittySharedMemoryQueryId) + ",s=1,v=1,a=q,t=s,f=24;" +
                 name + "\x1b\\";
  }
  questions +=
      "\x1b[?1;1;0S"  // sixel colour registers
      "\x1b[?2;1;0S"  // the largest sixel image
      "\x1b[?1016$p"  // pointer reports in pixels?
      "\x1b[16t"      // the cell size in pixels
      "\x1b[>0q";     // the terminal's name
  return questions;
}

namespace {

bool CellSide(uint32_t pixels) {
  return pixels >= 1 && pixels <= kMaxCellPixels;
}

}  // namespace

bool NoteReply(const TerminalReply& reply, TerminalAbilities& abilities) {
  const uint32_t* p = reply.parameters;
  const int n = reply.parameterCount;
  const std::string text(reply.text, reply.textLength);
  switch (reply.kind) {
    case ReplyKind::DeviceAttributes:
      for (int i = 1; i < n; ++i) abilities.sixel = abilities.sixel || p[i] == 4;
      abilities.answered = true;
      return true;
    case ReplyKind::GraphicsAttribute:
      if (n >= 3 && p[1] == 0 && p[0] == 1) abilities.colourRegisters = p[2];
      if (n >= 4 && p[1] == 0 && p[0] == 2) {
        abilities.sixelMaxWidth = p[2];
        abilities.sixelMaxHeight = p[3];
      }
      return false;
    case ReplyKind::ModeReport:
      if (n >= 2 && p[0] == 1016 && (p[1] == 1 || p[1] == 2)) abilities.pixelPointer = true;
      return false;
    case ReplyKind::WindowReport:
      if (n >= 3 && p[0] == 6 && CellSide(p[1]) && CellSide(p[2])) {
        abilities.cellHeight = p[1];
        abilities.cellWidth = p[2];
      }
      return false;
    case ReplyKind::KittyGraphics: {
      const bool ok = text.find(";OK") != std::string::npos;
      if (text.find("i=" + std::to_string(kKittyQueryId)) != std::string::npos) {
        abilities.kitty = abilities.kitty || ok;
      }
      if (text.find("i=" + std::to_string(kKittySharedMemoryQueryId)) != std::string::npos) {
        abilities.kittySharedMemory = ok;
      }
      return false;
    }
    case ReplyKind::Version:
      abilities.version = text;
      abilities.iterm = text.rfind("iTerm2", 0) == 0 || text.rfind("WezTerm", 0) == 0;
      return false;
  }
  return false;
}

}  // namespace device
