#include "device/terminal/fake_terminal.h"

#include <cstdio>
#include <cstdlib>

namespace device {

bool FakeTerminal::PeekEvent(InputEvent& event) {
  log_.push_back("peek");
  if (events_.empty()) return false;
  event = events_.front();
  return true;
}

bool FakeTerminal::ReadEvent(InputEvent& event, int32_t timeoutMs) {
  log_.push_back("read");
  if (events_.empty() && timeoutMs < 0) {
    if (emptyReadHook_) emptyReadHook_(*this);
    if (events_.empty()) {
      std::fprintf(stderr, "FakeTerminal: a read that waits without end found no input\n");
      std::abort();
    }
  }
  if (events_.empty()) return false;
  event = events_.front();
  events_.pop_front();
  return true;
}

bool FakeTerminal::WaitInput(int32_t /*timeoutMs*/) {
  log_.push_back("wait");
  return !events_.empty();
}

void FakeTerminal::PushKey(const KeyEvent& key) {
  InputEvent event;
  event.kind = InputKind::Key;
  event.key = key;
  events_.push_back(event);
}

void FakeTerminal::PushBytes(const std::string& bytes) {
  KeyDecoder decoder;
  decoder.Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0);
  decoder.EndOfInput();
  InputEvent event;
  while (decoder.Next(event, 0)) events_.push_back(event);
}

std::string FakeTerminal::RowText(int row) const {
  std::string text;
  for (int column = 0; column < screen_.Columns(); ++column) {
    text += static_cast<char>(screen_.At(column, row).character);
  }
  return text;
}

}  // namespace device
