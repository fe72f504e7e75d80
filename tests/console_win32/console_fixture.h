#pragma once
// Fixtures for the Windows back end: a fake console installed through the console services'
// own device interface, the run-time started, and everything put back afterwards.

#include <gtest/gtest.h>

#include <string>

#include "lib/console/win32/console_reader.h"
#include "lib/console/win32/console_win32.h"
#include "lib/console/win32/screen_model.h"
#include "lib/console/win32/window_keys.h"
#include "lib/runtime/exit_chain.h"
#include "lib/runtime/startup.h"
#include "platform/win32/console.h"
#include "platform/win32/console_device.h"
#include "platform/win32/fake_console.h"
#include "platform/win32/kernel32.h"

namespace karn::testing {

inline win32::HANDLE Output() {
  return win32::GetStdHandle(win32::STD_OUTPUT_HANDLE);
}
inline win32::HANDLE Input() {
  return win32::GetStdHandle(win32::STD_INPUT_HANDLE);
}

// The screen model of the console module over a fake console of the given size, without the
// module's start-up (no reader thread).
class ScreenFixture : public ::testing::Test {
 protected:
  explicit ScreenFixture(int columns = 80, int rows = 25) : console_(columns, rows) {}

  void SetUp() override {
    StartRuntime();
    win32::InstallConsoleDevice(&console_);
    ReadScreenSize();
    ReadConsoleAttribute();
    DetectScreenMode();
    ResetWindow();
    KeepCursorCopy = true;
    CursorCopy = CellPosition{};
  }
  void TearDown() override { win32::InstallConsoleDevice(nullptr); }

  // Puts the writer (its cursor copy and the console cursor) at a cell.
  void PlaceAt(int32_t column, int32_t row) {
    CursorCopy = CellPosition{column, row};
    SetCursorCell(column, row);
  }
  void Write(const std::string& text) {
    WriteToWindow(static_cast<uint32_t>(text.size()), text.data());
  }
  void SetWindow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
    WindowTopLeft = static_cast<uint16_t>(top << 8 | left);
    WindowBottomRight = static_cast<uint16_t>(bottom << 8 | right);
  }
  std::string Row(int row) const { return console_.RowText(row); }
  // Fills every cell with `c`, attribute 7.
  void FillScreen(char c) {
    for (int row = 0; row < console_.Rows(); ++row) {
      for (int column = 0; column < console_.Columns(); ++column) {
        console_.Put(column, row, device::Cell{static_cast<uint8_t>(c), 7});
      }
    }
  }

  win32::FakeConsole console_;
};

// A console program after the module's start-up: the reader thread runs on the fake console.
class ConsoleProgramFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    StartRuntime();
    win32::InstallConsoleDevice(&console_);
    CatchBreak.store(true);
    KeepCursorCopy = true;
    GraphicsActive = false;
    WindowKeyCount = 0;
    StartConsoleModule();
  }
  void TearDown() override {
    RunExitProcedures();
    StopConsoleInput(MouseInput);
    StopConsoleInput(KeyboardInput);
    win32::InstallConsoleDevice(nullptr);
  }

  // Scripted records have been read and handled by the reader.
  void Idle() { console_.WaitUntilIdle(); }

  win32::FakeConsole console_;
};

}  // namespace karn::testing
