// A program that draws the probe scene on its terminal, reads one key, shows it and ends;
// the presenter test runs it on a pseudo-terminal.

#include <cstdlib>

#include "device/terminal/terminal.h"
#include "tests/terminal/probe_scene.h"

int main() {
  device::Terminal& terminal = device::CurrentTerminal();
  device::CellScreen& screen = terminal.Screen();
  karn::testing::DrawProbeScene(screen, 1);
  terminal.Flush();
  karn::testing::DrawProbeScene(screen, 2);
  terminal.Refresh();  // perhaps too soon for a frame; the read below presents it
  device::InputEvent event;
  while (!terminal.ReadEvent(event, -1) || event.kind != device::InputKind::Key) {
  }
  karn::testing::DrawProbeScene(screen, 3, static_cast<char>(event.key.character));
  std::exit(0);  // the terminal is given back on the way out
}
