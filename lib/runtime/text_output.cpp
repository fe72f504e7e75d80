#include "lib/runtime/text_output.h"

#include <mutex>

#include "lib/runtime/io_check.h"
#include "lib/runtime/run_error.h"

namespace karn {
namespace {

// Output statements may come from more than one thread (a console's break handler writes
// from a thread of its own): each statement's transfer and check, with the I/O status they
// share, run as a whole. Recursive, because an exit procedure that a run-time error in a
// statement runs may write a statement of its own on the same thread.
std::recursive_mutex statementLock;

}  // namespace

void TransferText(TextChannel& channel, std::string_view text, uintptr_t statementAddress) {
  if (IoStatus != 0) return;  // a pending error is reported by the check, not overwritten
  if (channel.mode != ChannelMode::Output || channel.write == nullptr) {
    IoStatus = kFileNotOpenForOutput;
    IoApiCode = 0;
    return;
  }
  if (text.empty()) return;
  uint32_t count = static_cast<uint32_t>(text.size());
  uint32_t written = 0;
  channel.apiCode = 0;
  uint32_t status = channel.write(channel, text.data(), count, written);
  if (status != 0) {
    IoStatus = status;
    IoApiCode = channel.apiCode;
    return;
  }
  if (written < count) RunErrorAt(run_error::kBreakpointOrShortWrite, statementAddress);
}

void WriteStatement(TextChannel& channel, std::string_view text, uintptr_t statementAddress) {
  std::lock_guard<std::recursive_mutex> statement(statementLock);
  TransferText(channel, text, statementAddress);
  IoCheckAt(statementAddress);
}

}  // namespace karn
