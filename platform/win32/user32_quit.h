#pragma once
// Private to user32: a quit requested from a signal (user32_quit.cpp), as the queue hands it
// out as WM_QUIT.

namespace win32::user32_detail {

// A quit was requested from a signal and its WM_QUIT is not yet read; and its reading.
bool SignalQuitPending();
void SignalQuitRead();

// Held around a call into the display that may wait on the host (a terminal asked what it can
// show, a window being made): no message can be read meanwhile, so a quit signal ends the
// program at once, as a second one does.
class DisplayWait {
 public:
  DisplayWait();
  ~DisplayWait();
  DisplayWait(const DisplayWait&) = delete;
  DisplayWait& operator=(const DisplayWait&) = delete;
};

}  // namespace win32::user32_detail
