// The window path of IsKeyWaiting and WaitKey, over a scripted message queue in the place
// the window manager fills.

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <vector>

#include "lib/console/win32/console_win32.h"
#include "lib/console/win32/window_keys.h"
#include "lib/console/win32/window_messages.h"
#include "lib/runtime/exit_chain.h"
#include "lib/runtime/startup.h"

namespace karn::testing {
namespace {

// A message of the script: WM_QUIT, or one whose dispatch makes the window procedure append
// these key codes.
struct ScriptedMessage {
  bool quit = false;
  // May be empty: such a message is dispatched but brings no key.
  std::vector<uint8_t> codes;
};

std::deque<ScriptedMessage> queue;
std::deque<ScriptedMessage> arrivingOnWait;  // one comes in with each WaitMessage
// Peek takes the message off the queue and leaves it here for Dispatch, so a Dispatch belongs to
// the Peek just before it.
ScriptedMessage taken;
std::vector<std::string> calls;

// Logs itself before looking at the queue, so the peek that finds nothing is counted in the
// expected call lists too.
PeekedMessage Peek() {
  calls.push_back("peek");
  if (queue.empty()) return PeekedMessage::None;
  taken = queue.front();
  queue.pop_front();
  return taken.quit ? PeekedMessage::Quit : PeekedMessage::Other;
}

void Dispatch() {
  calls.push_back("dispatch");
  for (uint8_t code : taken.codes) WindowKeyBuffer[WindowKeyCount++] = code;
}

// Does not block: it moves at most one message into the queue and returns, even when none is left
// to arrive.
void Wait() {
  calls.push_back("wait");
  if (!arrivingOnWait.empty()) {
    queue.push_back(arrivingOnWait.front());
    arrivingOnWait.pop_front();
  }
}

// Puts the scripted queue in the place of ThreadMessageQueue, a global, and puts the saved one
// back afterwards. The script, the call log and the key count are globals too, so each test starts
// by clearing them.
class WindowKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    queue.clear();
    arrivingOnWait.clear();
    calls.clear();
    savedQueue_ = ThreadMessageQueue;
    ThreadMessageQueue = WindowMessageQueue{Peek, Dispatch, Wait};
    GraphicsActive = true;
    WindowKeyCount = 0;
  }
  void TearDown() override {
    GraphicsActive = false;
    ThreadMessageQueue = savedQueue_;
  }

  WindowMessageQueue savedQueue_{};
};

TEST_F(WindowKeys, IsKeyWaitingEmptiesTheQueueAndWaitKeyHandsCodesOutInOrder) {
  // One key, a message without a key, then a key of two codes: 0 followed by 59.
  queue = {{false, {'h'}}, {false, {}}, {false, {0, 59}}};
  EXPECT_TRUE(IsKeyWaiting());
  // Three messages give four peeks, as only a peek that returns None ends the pumping.
  EXPECT_EQ(calls, (std::vector<std::string>{"peek", "dispatch", "peek", "dispatch", "peek",
                                             "dispatch", "peek"}));
  EXPECT_EQ(WindowKeyCount, 3);
  EXPECT_EQ(WaitKey(), 'h');
  // Code 0 is handed out like any other and does not mean that no key is there.
  EXPECT_EQ(WaitKey(), 0);
  EXPECT_EQ(WaitKey(), 59);
  EXPECT_EQ(WindowKeyCount, 0);
  EXPECT_FALSE(IsKeyWaiting());
}

TEST_F(WindowKeys, WaitKeyWaitsForMessagesUntilAKeyCame) {
  arrivingOnWait = {{false, {}}, {false, {'x'}}};
  EXPECT_EQ(WaitKey(), 'x');
  // The first message to arrive brings no key, so after it is dispatched and the queue is found
  // empty there is a second wait. The last peek shows that the queue is emptied before 'x' is
  // returned.
  EXPECT_EQ(calls, (std::vector<std::string>{"peek", "wait", "peek", "dispatch", "peek", "wait",
                                             "peek", "dispatch", "peek"}));
}

// Writes to stderr because EXPECT_EXIT matches its pattern against what the child process writes
// there.
void ReportExitProcedure() {
  std::fputs("exit procedure ran\n", stderr);
}

using WindowKeysDeathTest = WindowKeys;

TEST_F(WindowKeysDeathTest, QuitMessageEndsTheProgramWith255AfterTheExitProcedures) {
  // Runs in the death test's child process. The key queued ahead of the quit does not hold it
  // back, and exit code 1 would show that IsKeyWaiting had returned.
  auto pumpAQuit = [] {
    StartRuntime();
    ExitProcedureSlot = ReportExitProcedure;
    queue = {{false, {'a'}}, {true, {}}};
    IsKeyWaiting();
    std::exit(1);
  };
  EXPECT_EXIT(pumpAQuit(), ::testing::ExitedWithCode(255), "exit procedure ran");
}

}  // namespace
}  // namespace karn::testing
