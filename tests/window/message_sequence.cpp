/*
 * The window procedures append each message they get to the shared list Received, and
 * ExpectSequence compares that list with a table and empties it. A test therefore acts, checks and
 * acts again, each check covering what came in since the list was last emptied.
 */
#include "tests/window/message_sequence.h"

namespace karn::testing {

std::vector<ReceivedMessage> Received;

namespace {

win32::LRESULT Record(win32::HWND window, win32::UINT message, win32::WPARAM wParam,
                      win32::LPARAM lParam, bool closable) {
  // Recorded before the default handling, which may send further messages from inside the call:
  // for WM_CLOSE it destroys the window, and WM_DESTROY has to follow WM_CLOSE in the list.
  Received.push_back({window, message, wParam, lParam});
  if (message == win32::WM_CLOSE && !closable) return 0;
  return win32::DefWindowProcA(window, message, wParam, lParam);
}

std::string Describe(win32::UINT message, win32::WPARAM wParam, win32::LPARAM lParam) {
  char text[96];
  std::snprintf(text, sizeof text, "%s wParam=0x%llX lParam=0x%llX", MessageName(message).c_str(),
                static_cast<unsigned long long>(wParam), static_cast<unsigned long long>(lParam));
  return text;
}

}  // namespace

win32::LRESULT RecordingProcedure(win32::HWND window, win32::UINT message, win32::WPARAM wParam,
                                  win32::LPARAM lParam) {
  return Record(window, message, wParam, lParam, false);
}

win32::LRESULT RecordingClosableProcedure(win32::HWND window, win32::UINT message,
                                          win32::WPARAM wParam, win32::LPARAM lParam) {
  return Record(window, message, wParam, lParam, true);
}

void ExpectSequence(const std::vector<ExpectedMessage>& expected, const char* context) {
  bool same = expected.size() == Received.size();
  // Unequal sizes skip the loop, so Received[i] stays in range.
  for (size_t i = 0; same && i < expected.size(); ++i) {
    const ExpectedMessage& e = expected[i];
    const ReceivedMessage& r = Received[i];
    same = e.message == r.message && (!(e.flags & kWParam) || e.wParam == r.wParam) &&
           (!(e.flags & kLParam) || e.lParam == r.lParam);
  }
  if (!same) {
    std::string report = std::string(context) + ": the sequence differs\n  expected:\n";
    for (const ExpectedMessage& e : expected) {
      report += "    " + Describe(e.message, e.wParam, e.lParam);
      report += (e.flags & kWParam) ? "" : " (wParam any)";
      report += (e.flags & kLParam) ? "\n" : " (lParam any)\n";
    }
    report += "  received:\n";
    for (const ReceivedMessage& r : Received) {
      report += "    " + Describe(r.message, r.wParam, r.lParam) + "\n";
    }
    ADD_FAILURE() << report;
  }
  // Emptied after a mismatch too, so that one failure doesn't spill into the next check.
  Received.clear();
}

}  // namespace karn::testing
