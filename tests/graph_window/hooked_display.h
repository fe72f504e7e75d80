#pragma once
// The scripted display with a hook in its waits: a program that waits for input (a nested
// message loop, a polling loop whose queue stayed empty) runs the hook there, which can act
// as other code running meanwhile and push the input that comes next.

#include <functional>

#include "device/display/fake_display.h"

namespace karn::testing {

class HookedDisplay final : public device::Display {
 public:
  device::ScreenSize DesktopSize() override { return fake.DesktopSize(); }
  bool Open() override { return fake.Open(); }
  bool IsOpen() override { return fake.IsOpen(); }
  void Show(bool shown) override { fake.Show(shown); }
  void SetTitle(const char* title) override { fake.SetTitle(title); }
  void Close() override { fake.Close(); }
  void SetMode(uint32_t width, uint32_t height) override { fake.SetMode(width, height); }
  void Present(const device::PageView& page, const device::PageRect& changed) override {
    fake.Present(page, changed);
  }
  bool PollEvent(device::DisplayEvent& event) override { return fake.PollEvent(event); }
  bool WaitEvent(device::DisplayEvent& event, uint32_t timeoutMilliseconds) override {
    if (fake.events.empty() && onWait) onWait();
    return fake.WaitEvent(event, timeoutMilliseconds);
  }
  void ShowPointer(bool shown) override { fake.ShowPointer(shown); }
  bool WarpPointer(int32_t x, int32_t y) override {
    const bool moved = fake.WarpPointer(x, y);
    if (onWarp) onWarp();
    return moved;
  }
  bool ShowMessageBox(const char* caption, const char* text) override {
    return fake.ShowMessageBox(caption, text);
  }

  device::FakeDisplay fake;
  // Runs in a wait that finds no scripted input.
  std::function<void()> onWait;
  // Runs after the pointer was moved by the program.
  std::function<void()> onWarp;
};

}  // namespace karn::testing
