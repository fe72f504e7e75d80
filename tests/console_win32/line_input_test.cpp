// The line editor and the read callback on the console path, the break handler, and the
// module's start-up and exit in a console program.

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "device/terminal/key_event.h"
#include "lib/console/win32/console_reader.h"
#include "lib/console/win32/console_win32.h"
#include "lib/console/win32/screen_model.h"
#include "lib/runtime/exit_chain.h"
#include "lib/runtime/text_input.h"
#include "lib/runtime/text_output.h"
#include "platform/win32/console_ctrl.h"
#include "platform/win32/console_ctrl_probe.h"
#include "platform/win32/handles.h"
#include "tests/console_win32/console_fixture.h"

namespace karn::testing {
namespace {

using LineInput = ConsoleProgramFixture;

// Characters one by one, as the run-time asks a console channel for them.
std::string ReadCharacters(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    char c = 0;
    uint32_t delivered = 0;
    EXPECT_EQ(ConsoleReadCallback(StandardInput, &c, 1, delivered), 0u);
    EXPECT_EQ(delivered, 1u);
    text += c;
  }
  return text;
}

TEST_F(LineInput, BackspaceRemovesTheLastCharacterAndEnterEndsTheLine) {
  console_.PushText("ab");
  console_.PushKey(device::scan::kBackspace, 8);
  console_.PushText("c\r");
  EXPECT_EQ(ReadCharacters(4), "ac\r\n");
  EXPECT_EQ(console_.RowText(0).substr(0, 4), "ac  ");
  EXPECT_EQ(console_.CursorRow(), 1);
  EXPECT_EQ(console_.CursorColumn(), 0);
}

TEST_F(LineInput, EscapeErasesTheLine) {
  console_.PushText("abc");
  console_.PushKey(device::scan::kEscape, 27);
  console_.PushText("d\r");
  std::string line;
  ASSERT_TRUE(ReadLine(line));
  EXPECT_EQ(line, "d");
  EXPECT_EQ(console_.RowText(0).substr(0, 4), "d   ");
}

TEST_F(LineInput, ArrowAndFunctionKeysDoNothing) {
  console_.PushText("a");
  console_.PushKey(device::scan::kUp, 0, win32::ENHANCED_KEY);
  console_.PushKey(device::scan::kLeft, 0, win32::ENHANCED_KEY);
  console_.PushKey(device::scan::kF1, 0);
  console_.PushText("b\r");
  std::string line;
  ASSERT_TRUE(ReadLine(line));
  EXPECT_EQ(line, "ab");
  EXPECT_EQ(console_.RowText(0).substr(0, 3), "ab ");
}

TEST_F(LineInput, TheEchoStartsWhereOrdinaryOutputLeftTheCursor) {
  Write("Name? ");
  console_.PushText("Al\r");
  std::string line;
  ASSERT_TRUE(ReadLine(line));
  EXPECT_EQ(line, "Al");
  EXPECT_EQ(console_.RowText(0).substr(0, 9), "Name? Al ");
}

// Output that fills the line leaves the cursor on the next one: the echo starts there and
// writes over nothing of its own.
TEST_F(LineInput, TheEchoAfterAFullLineStartsOnTheNextLine) {
  Write(std::string(80, '#'));
  console_.PushText("abc\r");
  std::string line;
  ASSERT_TRUE(ReadLine(line));
  EXPECT_EQ(line, "abc");
  EXPECT_EQ(console_.RowText(0), std::string(80, '#'));
  EXPECT_EQ(console_.RowText(1).substr(0, 4), "abc ");
  EXPECT_EQ(console_.CursorRow(), 2);
  EXPECT_EQ(console_.CursorColumn(), 0);
}

// Input that comes through a pipe or from a file is no console's: the start-up flush leaves
// it, and it reaches the program.
TEST(LineInputAtStartUp, PipedInputWaitingAtStartUpReachesTheProgram) {
  win32::FakeConsole console;
  console.SetInputIsConsole(false);
  StartRuntime();
  win32::InstallConsoleDevice(&console);
  console.PushText("early\r");
  CatchBreak.store(true);
  StartConsoleModule();
  std::string line;
  EXPECT_TRUE(ReadLine(line));
  EXPECT_EQ(line, "early");
  RunExitProcedures();
  StopConsoleInput(KeyboardInput);
  win32::InstallConsoleDevice(nullptr);
}

TEST_F(LineInput, The254thPrintableKeyOfALineIsIgnored) {
  // The keys go in a few at a time, as a typist would, so that the queue never fills.
  std::thread typist([&] {
    for (int i = 0; i < 254; ++i) {
      console_.PushText(std::string(1, static_cast<char>('A' + i % 26)));
      console_.WaitUntilIdle();
      while (KeyCount.load() > 8) std::this_thread::yield();
    }
    console_.PushText("\r");
  });
  std::string line;
  ASSERT_TRUE(ReadLine(line));
  typist.join();
  ASSERT_EQ(line.size(), 253u);
  EXPECT_EQ(line[252], static_cast<char>('A' + 252 % 26));
  EXPECT_EQ(InputLine.length, 0);
}

TEST_F(LineInput, CtrlZEndsALineOnlyWhenAskedTo) {
  console_.PushText("a");
  console_.PushKey(device::scan::kZ, 26, win32::LEFT_CTRL_PRESSED);
  console_.PushText("b\r");
  EndLineOnCtrlZ = false;
  EXPECT_EQ(ReadCharacters(4), "ab\r\n");
  EndLineOnCtrlZ = true;
  console_.PushText("c");
  console_.PushKey(device::scan::kZ, 26, win32::LEFT_CTRL_PRESSED);
  EXPECT_EQ(ReadCharacters(3), "c\r\n");
  EndLineOnCtrlZ = false;
}

TEST_F(LineInput, BreakWithCatchBreakPrintsCaretCAndTheProgramGoesOn) {
  Write("Prompt>");
  ASSERT_TRUE(win32::GenerateConsoleCtrlEvent(win32::CTRL_C_EVENT, 0));
  win32::WaitForConsoleCtrlEvents();
  EXPECT_EQ(console_.RowText(0).substr(0, 10), "Prompt>^C ");
  EXPECT_EQ(console_.CursorColumn(), 0);
  EXPECT_EQ(console_.CursorRow(), 1);
  ASSERT_TRUE(win32::GenerateConsoleCtrlEvent(win32::CTRL_BREAK_EVENT, 0));
  win32::WaitForConsoleCtrlEvents();
  EXPECT_EQ(console_.RowText(1).substr(0, 3), "^C ");
  console_.PushText("x\r");  // keys still come
  std::string line;
  ASSERT_TRUE(ReadLine(line));
  EXPECT_EQ(line, "x");
}

using LineInputDeathTest = LineInput;

TEST_F(LineInputDeathTest, BreakWithoutCatchBreakEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        CatchBreak.store(false);
        win32::GenerateConsoleCtrlEvent(win32::CTRL_C_EVENT, 0);
        win32::WaitForConsoleCtrlEvents();
        std::exit(1);
      },
      ::testing::ExitedWithCode(win32::STATUS_CONTROL_C_EXIT & 0xFF), "");
}

bool markerRan = false;
void MarkerProcedure() {
  markerRan = true;
}

TEST(ConsoleStartup, SetsUpTheConsoleAndTheExitProcedurePutsBackWhatItShould) {
  win32::FakeConsole console(80, 25);
  StartRuntime();
  win32::InstallConsoleDevice(&console);
  win32::SetConsoleMode(Input(), win32::kInitialInputMode | win32::ENABLE_MOUSE_INPUT);
  win32::SetConsoleTextAttribute(Output(), 0x1E);
  console.PushText("typed before the start");
  ExitProcedureSlot = MarkerProcedure;

  StartConsoleModule();
  EXPECT_STREQ(StandardInput.deviceName, "CON");
  EXPECT_STREQ(StandardOutput.deviceName, "CON");
  EXPECT_TRUE(StandardInput.oneCharPerRead && StandardInput.keepHandleOnReopen);
  EXPECT_EQ(StandardInput.read, ConsoleReadCallback);
  EXPECT_EQ(StandardOutput.write, StandardWriteCallback);
  EXPECT_EQ(StandardInput.mode, ChannelMode::Input);
  EXPECT_EQ(StandardOutput.mode, ChannelMode::Output);
  EXPECT_EQ(reinterpret_cast<win32::HANDLE>(StandardOutput.handle), Output());
  EXPECT_EQ(CurrentAttribute, 0x1E);
  EXPECT_EQ(AppliedAttribute, 0x1E);
  EXPECT_EQ(ScreenMode, 3);
  EXPECT_EQ(WindowBottomRight, 0x184F);
  win32::DWORD mode = 0;
  win32::GetConsoleMode(Output(), &mode);
  EXPECT_EQ(mode, 3u);
  win32::GetConsoleMode(Input(), &mode);
  EXPECT_EQ(mode, win32::kInitialInputMode);
  EXPECT_TRUE(KeyboardEventsOn.load());
  EXPECT_NE(ReaderThreadId.load(), 0u);
  EXPECT_NE(KeySemaphore, nullptr);
  EXPECT_EQ(console.PendingRecords(), 0u);  // flushed
  EXPECT_EQ(win32::ConsoleCtrlHandlerCount(), 1);
  EXPECT_EQ(ExitProcedureSlot, ConsoleExitProcedure);

  // Ordinary output goes to the console unchanged; the exit procedure keeps the cursor
  // where it is and applies the attribute of the moment.
  WriteLine("one");
  Write("two");
  CurrentAttribute = 0x4F;
  RunExitProcedures();
  EXPECT_EQ(console.RowText(0).substr(0, 4), "one ");
  EXPECT_EQ(console.RowText(1).substr(0, 4), "two ");
  EXPECT_EQ(console.CursorColumn(), 3);
  EXPECT_EQ(console.CursorRow(), 1);
  EXPECT_FALSE(KeepCursorCopy);
  EXPECT_EQ(AppliedAttribute, 0x4F);
  Write("!");
  EXPECT_EQ(console.At(3, 1).attribute, 0x4F);
  EXPECT_EQ(win32::ConsoleCtrlHandlerCount(), 0);
  EXPECT_TRUE(markerRan);  // put back at the head of the chain, so it ran next

  KeepCursorCopy = true;
  StopConsoleInput(KeyboardInput);
  win32::InstallConsoleDevice(nullptr);
}

}  // namespace
}  // namespace karn::testing
