// The console control handler, on the system's control-handler thread.

#include "lib/console/win32/break_handler.h"
#include "lib/console/win32/console_win32.h"
#include "lib/runtime/text_output.h"

namespace karn {

std::atomic<bool> CatchBreak{true};

win32::BOOL OnConsoleBreak(win32::DWORD) {
  if (!CatchBreak.load()) return win32::FALSE;
  WriteLine("^C");
  return win32::TRUE;
}

}  // namespace karn
