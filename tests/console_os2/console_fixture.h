/*
 * Prepares a fake terminal for a test, resets the console's global state and starts the console
 * module on it. A test then pushes keys through Terminal(), writes with Write() and compares cells
 * and cursor through Screen(), At() and Cursor(). Those accessors count columns and rows from zero
 * over the whole screen, whatever the window is.
 */
#pragma once
// The OS/2 console on a fake terminal: a screen of the chosen size, the module started on
// it, scripted keys.

#include <gtest/gtest.h>

#include <string>

#include "device/terminal/fake_terminal.h"
#include "lib/console/console.h"
#include "lib/console/os2/back_end_state.h"
#include "lib/console/os2/console_os2.h"
#include "lib/runtime/text_input.h"
#include "lib/runtime/text_output.h"
#include "platform/os2/viocalls.h"

namespace karn::testing {

class ConsoleOs2Test : public ::testing::Test {
 protected:
  // A test may call this again for another size. The terminal is installed before SetMode so that
  // the mode goes to the new screen, and the globals are reset because they outlive a single test.
  void SetUpScreen(int columns, int rows) {
    terminal_ = std::make_unique<device::FakeTerminal>(columns, rows);
    device::InstallTerminal(terminal_.get());
    SetMode(os2::VGMT_OTHER, os2::COLORS_16);
    PendingKeyCode = 0;
    InputLine = InputLineBuffer{};
    EndLineOnCtrlZ = false;
    StartConsoleModule();
  }
  void SetUp() override { SetUpScreen(80, 25); }
  void TearDown() override {
    SetMode(os2::VGMT_OTHER, os2::COLORS_16);
    // The slot holds a plain pointer, so it is emptied before the fixture destroys terminal_.
    device::InstallTerminal(nullptr);
  }

  void SetMode(uint8_t type, uint8_t colour) {
    os2::VIOMODEINFO mode{};
    mode.cb = sizeof mode;
    // The current mode is read first so that the write changes the type and colour and hands the
    // other fields back as they were.
    os2::VioGetMode(&mode, 0);
    mode.fbType = type;
    mode.color = colour;
    ASSERT_EQ(os2::VioSetMode(&mode, 0), 0);
  }

  device::FakeTerminal& Terminal() { return *terminal_; }
  device::CellScreen& Screen() { return terminal_->Screen(); }
  device::Cell At(int column, int row) { return Screen().At(column, row); }
  void Cursor(int& column, int& row) {
    column = Screen().CursorColumn();
    row = Screen().CursorRow();
  }
  void Write(const std::string& text) {
    WriteToWindow(static_cast<uint32_t>(text.size()), text.data());
  }
  // Fills the whole screen with one character.
  void Fill(char c, uint8_t attribute = 7) {
    for (int row = 0; row < Screen().Rows(); ++row) {
      for (int column = 0; column < Screen().Columns(); ++column) {
        Screen().Put(column, row, {static_cast<uint8_t>(c), attribute});
      }
    }
  }
  void SetWindow(int left, int top, int right, int bottom) {
    // Row in the high byte, column in the low one, both from zero and inclusive: left 10 and top 2
    // give 2 * 256 + 10 = 0x020A.
    WindowTopLeft = static_cast<uint16_t>(top * 256 + left);
    WindowBottomRight = static_cast<uint16_t>(bottom * 256 + right);
  }

  std::unique_ptr<device::FakeTerminal> terminal_;
};

}  // namespace karn::testing
