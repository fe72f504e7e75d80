#include "device/terminal_display/terminal_abilities.h"

#include <cstring>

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
      "\x1b[>0q"      // the terminal's name
      "\x1b[c";       // primary device attributes: the sentinel
  return questions;
}

bool NoteReply(const TerminalReply& reply, TerminalAbilities& abilities) {
  const uint32_t* p = reply.parameters;
  const int n = reply.parameterCount;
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
      if (n >= 3 && p[0] == 6 && p[1] > 0 && p[2] > 0) {
        abilities.cellHeight = p[1];
        abilities.cellWidth = p[2];
      }
      return false;
    case ReplyKind::KittyGraphics: {
      const bool ok = reply.text.find(";OK") != std::string::npos;
      if (reply.text.find("i=" + std::to_string(kKittyQueryId)) != std::string::npos) {
        abilities.kitty = abilities.kitty || ok;
      }
      if (reply.text.find("i=" + std::to_string(kKittySharedMemoryQueryId)) != std::string::npos) {
        abilities.kittySharedMemory = ok;
      }
      return false;
    }
    case ReplyKind::Version:
      abilities.version = reply.text;
      abilities.iterm = reply.text.rfind("iTerm2", 0) == 0 || reply.text.rfind("WezTerm", 0) == 0;
      return false;
    case ReplyKind::Pointer:
      return false;
  }
  return false;
}

ImageProtocol ChooseProtocol(const TerminalAbilities& abilities, const char* forced) {
  if (forced != nullptr) {
    if (std::strcmp(forced, "kitty") == 0) return ImageProtocol::Kitty;
    if (std::strcmp(forced, "sixel") == 0) return ImageProtocol::Sixel;
    if (std::strcmp(forced, "iterm") == 0) return ImageProtocol::Iterm;
    if (std::strcmp(forced, "blocks") == 0) return ImageProtocol::HalfBlocks;
  }
  if (abilities.kitty) return ImageProtocol::Kitty;
  if (abilities.sixel) return ImageProtocol::Sixel;
  if (abilities.iterm) return ImageProtocol::Iterm;
  return ImageProtocol::HalfBlocks;
}

const char* ProtocolName(ImageProtocol protocol) {
  switch (protocol) {
    case ImageProtocol::Kitty:
      return "kitty graphics";
    case ImageProtocol::Sixel:
      return "sixel";
    case ImageProtocol::Iterm:
      return "iTerm2 inline images";
    case ImageProtocol::HalfBlocks:
      return "half blocks";
  }
  return "";
}

}  // namespace device
