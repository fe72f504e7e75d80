#pragma once
// Message sequences as tables: what a window procedure received, and one matcher that
// prints the whole received sequence when it differs from the expected one.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/win32/user32.h"
#include "tests/window/message_names.h"

namespace karn::testing {

// Which fields of an expected message are compared besides the message itself.
enum MessageFlags : int { kWParam = 1, kLParam = 2, kBoth = 3 };

struct ExpectedMessage {
  win32::UINT message;
  int flags;
  win32::WPARAM wParam;
  win32::LPARAM lParam;
};

struct ReceivedMessage {
  win32::HWND window;
  win32::UINT message;
  win32::WPARAM wParam;
  win32::LPARAM lParam;
};

// Every message a recording window procedure received, in order.
extern std::vector<ReceivedMessage> Received;

// A window procedure that records every message and hands it to DefWindowProcA, except
// WM_CLOSE, which it refuses (as a full-screen program's procedure does).
win32::LRESULT RecordingProcedure(win32::HWND, win32::UINT, win32::WPARAM, win32::LPARAM);
// The same, handing WM_CLOSE on as well.
win32::LRESULT RecordingClosableProcedure(win32::HWND, win32::UINT, win32::WPARAM, win32::LPARAM);

// Expects exactly the sequence (compared fields per entry) and empties Received.
void ExpectSequence(const std::vector<ExpectedMessage>& expected, const char* context);

}  // namespace karn::testing
