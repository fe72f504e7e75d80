#pragma once
// Private to user32: a quit requested from a signal (user32_quit.cpp), as the queue hands it
// out as WM_QUIT.

namespace win32::user32_detail {

// A quit was requested from a signal and its WM_QUIT is not yet read; and its reading.
bool SignalQuitPending();
void SignalQuitRead();

}  // namespace win32::user32_detail
