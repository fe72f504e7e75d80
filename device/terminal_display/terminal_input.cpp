#include "device/terminal_display/terminal_input.h"

#include "device/terminal/key_decoder.h"

namespace device {
namespace {

constexpr char kEsc = '\x1b';

void ReadParameters(const std::string& body, TerminalReply& reply) {
  uint32_t value = 0;
  bool any = false;
  for (char c : body) {
    if (c >= '0' && c <= '9') {
      value = value * 10 + static_cast<uint32_t>(c - '0');
      any = true;
    } else if (c == ';') {
      if (reply.parameterCount < TerminalReply::kMaxParameters) {
        reply.parameters[reply.parameterCount++] = value;
      }
      value = 0;
      any = true;
    }
  }
  if (any && reply.parameterCount < TerminalReply::kMaxParameters) {
    reply.parameters[reply.parameterCount++] = value;
  }
}

}  // namespace

void TerminalInput::Feed(const uint8_t* bytes, size_t count, uint64_t nowMs, std::string& keys) {
  size_t i = 0;
  if (!held_.empty()) {
    held_.append(reinterpret_cast<const char*>(bytes), count);
    i = count;
  }
  while (i < count) {
    // Plain bytes go straight through up to the next ESC.
    size_t next = i;
    while (next < count && bytes[next] != kEsc) ++next;
    keys.append(reinterpret_cast<const char*>(bytes + i), next - i);
    if (next == count) break;
    held_.assign(reinterpret_cast<const char*>(bytes + next), count - next);
    i = count;
  }
  heldSinceMs_ = nowMs;
  while (!held_.empty()) {
    if (held_[0] != kEsc) {
      const size_t esc = held_.find(kEsc);
      keys.append(held_, 0, esc);
      held_.erase(0, esc == std::string::npos ? held_.size() : esc);
      continue;
    }
    const size_t taken = TakeSequence(keys);
    if (taken == 0) break;
    held_.erase(0, taken);
  }
  if (held_.size() > kMaxHeldBytes) {  // not a reply of any terminal: drop it
    held_.clear();
  }
}

size_t TerminalInput::TakeSequence(std::string& keys) {
  const std::string& s = held_;
  if (s.size() < 2) return 0;
  const char introducer = s[1];
  if (introducer == '[') {
    size_t at = 2;
    while (at < s.size() && s[at] >= 0x30 && s[at] <= 0x3F) ++at;
    const size_t parametersEnd = at;
    while (at < s.size() && s[at] >= 0x20 && s[at] <= 0x2F) ++at;
    if (at == s.size()) return 0;
    const char final = s[at];
    const size_t length = at + 1;
    if (final < 0x40 || final > 0x7E) {  // broken: the decoder drops it
      keys.append(s, 0, length);
      return length;
    }
    const char marker = parametersEnd > 2 && s[2] >= '<' && s[2] <= '?' ? s[2] : 0;
    const std::string intermediates = s.substr(parametersEnd, at - parametersEnd);
    TerminalReply reply;
    bool isReply = true;
    if (marker == '?' && final == 'c' && intermediates.empty()) {
      reply.kind = ReplyKind::DeviceAttributes;
    } else if (marker == '?' && final == 'S' && intermediates.empty()) {
      reply.kind = ReplyKind::GraphicsAttribute;
    } else if (marker == '?' && final == 'y' && intermediates == "$") {
      reply.kind = ReplyKind::ModeReport;
    } else if (marker == '<' && (final == 'M' || final == 'm') && intermediates.empty()) {
      reply.kind = ReplyKind::Pointer;
      reply.release = final == 'm';
    } else if (marker == 0 && final == 't' && intermediates.empty()) {
      reply.kind = ReplyKind::WindowReport;
    } else {
      isReply = false;
    }
    if (!isReply) {
      keys.append(s, 0, length);
      return length;
    }
    ReadParameters(s.substr(2, parametersEnd - 2), reply);
    replies_.push_back(reply);
    return length;
  }
  if (introducer == '_' || introducer == 'P' || introducer == ']') {
    // A string up to ST (ESC \), or BEL for an OSC.
    for (size_t at = 2; at < s.size(); ++at) {
      const bool bell = introducer == ']' && s[at] == '\a';
      if (!bell && !(s[at] == kEsc && at + 1 < s.size() && s[at + 1] == '\\')) continue;
      const std::string body = s.substr(2, at - 2);
      if (introducer == '_' && !body.empty() && body[0] == 'G') {
        TerminalReply reply;
        reply.kind = ReplyKind::KittyGraphics;
        reply.text = body.substr(1);
        replies_.push_back(reply);
      } else if (introducer == 'P' && body.rfind(">|", 0) == 0) {
        TerminalReply reply;
        reply.kind = ReplyKind::Version;
        reply.text = body.substr(2);
        replies_.push_back(reply);
      }
      return at + (bell ? 1 : 2);
    }
    return 0;
  }
  // ESC and another byte: a key (Alt, or the Esc key itself) for the decoder.
  keys += kEsc;
  return 1;
}

void TerminalInput::Expire(uint64_t nowMs, std::string& keys) {
  if (held_.empty() || nowMs - heldSinceMs_ < KeyDecoder::kEscapeTimeoutMs) return;
  keys += held_;
  held_.clear();
}

int32_t TerminalInput::MillisecondsUntilExpiry(uint64_t nowMs) const {
  if (held_.empty()) return -1;
  const uint64_t elapsed = nowMs - heldSinceMs_;
  return elapsed >= KeyDecoder::kEscapeTimeoutMs
             ? 0
             : static_cast<int32_t>(KeyDecoder::kEscapeTimeoutMs - elapsed);
}

bool TerminalInput::NextReply(TerminalReply& reply) {
  if (replies_.empty()) return false;
  reply = std::move(replies_.front());
  replies_.pop_front();
  return true;
}

}  // namespace device
