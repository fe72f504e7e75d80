// Console keys through the real reader thread: translation, KeyQueue order and room, the
// semaphore, mouse records, and ending the reader.

#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "device/terminal/key_event.h"
#include "lib/console/win32/console_reader.h"
#include "lib/console/win32/console_win32.h"
#include "platform/win32/synch.h"
#include "tests/console_win32/console_fixture.h"

namespace karn::testing {
namespace {

namespace scan = device::scan;

using win32::ENHANCED_KEY;
using win32::LEFT_ALT_PRESSED;
using win32::LEFT_CTRL_PRESSED;
using win32::NUMLOCK_ON;
using win32::RIGHT_ALT_PRESSED;

class KeyInput : public ConsoleProgramFixture {
 protected:
  // Every code stored now, in the order WaitKey hands them out.
  std::vector<int> StoredCodes() {
    std::vector<int> codes;
    while (IsKeyWaiting()) codes.push_back(WaitKey());
    return codes;
  }
};

struct KeyCase {
  const char* name;
  uint8_t scanCode;
  uint8_t character;
  win32::DWORD controlKeyState;
  std::vector<int> codes;
};

TEST_F(KeyInput, TranslationTable) {
  const KeyCase cases[] = {
      {"F1", scan::kF1, 0, 0, {0, scan::kF1}},
      {"F10", scan::kF10, 0, 0, {0, scan::kF10}},
      {"Up", scan::kUp, 0, ENHANCED_KEY, {0, scan::kUp}},
      {"grey Up reported with 224", scan::kUp, 224, ENHANCED_KEY, {0, scan::kUp}},
      {"Del", scan::kDelete, 0, ENHANCED_KEY, {0, scan::kDelete}},
      {"keypad 7 with Num Lock", scan::kHome, '7', NUMLOCK_ON, {55}},
      {"keypad Home", scan::kHome, 0, 0, {0, scan::kHome}},
      {"a", scan::kA, 'a', 0, {97}},
      {"Enter", scan::kEnter, 13, 0, {13}},
      {"character 224 of another key", 0, 224, 0, {224}},
      {"Alt+a", scan::kA, 'a', LEFT_ALT_PRESSED, {0, scan::kA}},
      {"AltGr+q typing @", scan::kQ, '@', RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED, {0, scan::kQ}},
      {"Alt+Enter", scan::kEnter, 13, LEFT_ALT_PRESSED, {0, scan::kEnter}},
      {"F11", scan::kF11, 0, 0, {0}},
      {"F12", scan::kF12, 0, 0, {0}},
      {"Ctrl", scan::kLeftCtrl, 0, LEFT_CTRL_PRESSED, {}},
      {"left Shift", scan::kLeftShift, 0, 0, {}},
      {"right Shift", scan::kRightShift, 0, 0, {}},
      {"Alt", scan::kLeftAlt, 0, LEFT_ALT_PRESSED, {}},
      {"Caps Lock", scan::kCapsLock, 0, 0, {}},
      {"Num Lock", scan::kNumLock, 0, 0, {}},
      {"Scroll Lock", scan::kScrollLock, 0, 0, {}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    console_.PushKey(c.scanCode, static_cast<char>(c.character), c.controlKeyState);
    Idle();
    EXPECT_EQ(StoredCodes(), c.codes);
  }
}

TEST_F(KeyInput, KeyUpAloneStoresNothing) {
  console_.PushKey(scan::kA, 'a', 0, 'A', /*upToo=*/false);
  Idle();
  EXPECT_EQ(KeyCount.load(), 1u);
  win32::INPUT_RECORD up{};
  up.EventType = win32::KEY_EVENT;
  up.Event.KeyEvent.bKeyDown = win32::FALSE;
  up.Event.KeyEvent.wVirtualScanCode = 48;
  up.Event.KeyEvent.uChar.AsciiChar = 'b';
  console_.PushRecord(up);
  Idle();
  EXPECT_EQ(StoredCodes(), std::vector<int>{'a'});
}

TEST_F(KeyInput, KeysTypedAheadComeOutInTypingOrder) {
  console_.PushText("xy");
  console_.PushKey(scan::kF1, 0);
  console_.PushText("z");
  Idle();
  EXPECT_EQ(KeyCount.load(), 5u);
  EXPECT_EQ(StoredCodes(), (std::vector<int>{'x', 'y', 0, 59, 'z'}));
}

TEST_F(KeyInput, AFullStoreHoldsTheRestInOrderUntilThereIsRoom) {
  console_.PushText("abcdefghijklm");  // 13 codes
  Idle();
  ASSERT_EQ(KeyCount.load(), 13u);
  // Up takes two more codes: stored, though it fills the store past 14, where it is full.
  console_.PushKey(scan::kUp, 0, ENHANCED_KEY);
  console_.PushText("no");
  Idle();
  ASSERT_EQ(KeyCount.load(), 15u);
  // The rest is held, not dropped, and comes as the program takes keys.
  std::vector<int> codes;
  for (int i = 0; i < 17; ++i) codes.push_back(WaitKey());
  EXPECT_EQ(codes, (std::vector<int>{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l',
                                     'm', 0, 72, 'n', 'o'}));
  Idle();
  EXPECT_EQ(KeyCount.load(), 0u);
}

// Beyond the keys the store holds back (4096), the rest stays in the console until the
// program takes keys.
TEST_F(KeyInput, KeysBeyondTheHeldOnesStayInTheConsole) {
  std::string typed;
  for (int i = 0; i < 14 + 4096 + 10; ++i) typed += static_cast<char>('a' + i % 26);
  console_.PushText(typed);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Each key is a down and an up record: the reader stops before the up record of the last
  // key held, which leaves it and the 10 keys after it.
  while (console_.PendingRecords() > 21 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(console_.PendingRecords(), 21u);
  std::string taken;
  while (taken.size() < typed.size()) taken += static_cast<char>(WaitKey());
  EXPECT_EQ(taken, typed);
  Idle();
  EXPECT_EQ(KeyCount.load(), 0u);
}

TEST_F(KeyInput, OneSemaphoreReleasePerKeyAlsoForAnExtendedKey) {
  console_.PushText("a");
  console_.PushKey(scan::kF2, 0);
  console_.PushText("b");
  Idle();
  ASSERT_EQ(KeyCount.load(), 4u);
  int releases = 0;
  while (win32::WaitForSingleObject(KeySemaphore, 0) == win32::WAIT_OBJECT_0) ++releases;
  EXPECT_EQ(releases, 3);
  // WaitKey goes by KeyCount, not by the semaphore, which is empty now.
  EXPECT_EQ(StoredCodes(), (std::vector<int>{'a', 0, 60, 'b'}));
}

TEST_F(KeyInput, WaitKeyWaitsForTheReader) {
  std::thread typist([&] {
    console_.WaitUntilIdle();  // the main thread is about to wait or waits already
    console_.PushText("q");
  });
  EXPECT_EQ(WaitKey(), 'q');
  typist.join();
}

TEST_F(KeyInput, MouseRecordsWhileMouseInputIsOn) {
  console_.PushMouse(3, 2, 1);
  Idle();
  EXPECT_EQ(ConsoleMouseX.load(), 0);  // mouse input off: ignored

  StartConsoleInput(MouseInput);
  win32::DWORD mode = 0;
  win32::GetConsoleMode(Input(), &mode);
  win32::SetConsoleMode(Input(), mode | win32::ENABLE_MOUSE_INPUT);
  console_.PushMouse(3, 2, 1 | 4);
  Idle();
  EXPECT_EQ(ConsoleMouseX.load(), 24);
  EXPECT_EQ(ConsoleMouseY.load(), 16);
  EXPECT_TRUE(ConsoleLeftDown.load());
  EXPECT_FALSE(ConsoleRightDown.load());
  EXPECT_TRUE(ConsoleMiddleDown.load());
  console_.PushMouse(4, 5, 2, win32::MOUSE_MOVED);
  Idle();
  EXPECT_EQ(ConsoleMouseX.load(), 32);
  EXPECT_FALSE(ConsoleLeftDown.load());
  EXPECT_TRUE(ConsoleRightDown.load());

  // Without ENABLE_MOUSE_INPUT the console hands out no mouse records.
  win32::SetConsoleMode(Input(), mode);
  console_.PushMouse(9, 9, 0);
  Idle();
  EXPECT_EQ(ConsoleMouseX.load(), 32);
  StopConsoleInput(MouseInput);
  EXPECT_NE(ReaderThreadId.load(), 0u);  // keyboard input keeps the reader
}

TEST_F(KeyInput, StoppingBothKindsEndsTheReaderWhichTakesNoFurtherRecord) {
  const uint32_t first = ReaderThreadId.load();
  StopConsoleInput(KeyboardInput);
  EXPECT_EQ(ReaderThreadId.load(), 0u);
  EXPECT_EQ(ReaderThreadHandle, nullptr);
  EXPECT_EQ(KeySemaphore, nullptr);
  console_.PushText("k");
  EXPECT_EQ(console_.PendingRecords(), 2u);

  StartConsoleInput(KeyboardInput);  // a new reader, and only it takes the records
  EXPECT_NE(ReaderThreadId.load(), 0u);
  EXPECT_NE(ReaderThreadId.load(), first);
  Idle();
  EXPECT_EQ(StoredCodes(), std::vector<int>{'k'});
}

// The scheduler's state letter of a thread of this process: R running, S sleeping, ...
char ThreadState(pid_t thread) {
  std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
  std::string line;
  std::getline(stat, line);
  size_t end = line.rfind(')');
  return end == std::string::npos || end + 2 >= line.size() ? '?' : line[end + 2];
}

// With keyboard input stopped WaitKey has nothing to wait on; it sleeps until input is
// started again and a key comes, instead of spinning.
TEST_F(KeyInput, WaitKeyWithoutKeyboardInputSleepsUntilAKeyComes) {
  StopConsoleInput(KeyboardInput);
  std::atomic<pid_t> waiter{0};
  std::atomic<int> code{-1};
  std::thread reader([&] {
    waiter.store(static_cast<pid_t>(syscall(SYS_gettid)));
    code.store(WaitKey());
  });
  // Asleep at twenty looks in a row: a thread that spins is seen running.
  int asleep = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (asleep < 20 && std::chrono::steady_clock::now() < deadline) {
    pid_t thread = waiter.load();
    asleep = thread != 0 && ThreadState(thread) == 'S' ? asleep + 1 : 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(asleep, 20);
  EXPECT_EQ(code.load(), -1);
  StartConsoleInput(KeyboardInput);
  console_.PushText("k");
  reader.join();
  EXPECT_EQ(code.load(), 'k');
}

}  // namespace
}  // namespace karn::testing
