// libFuzzer target for a recording from outside: the input is the text of a recording file.
// Reading it must not crash, hang or grow without bound, whatever it holds. Of a file that
// reads, every line a player would take is read as the player reads it: counter readings
// answered (never going back), terminal input and display events read, and what was read
// written again reads back as the same (what a recorder writes is what a player reads).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "device/display/display_event_text.h"
#include "device/recording/counter_model.h"
#include "device/recording/recording.h"
#include "device/terminal/input_text.h"
#include "tests/fuzz/fuzz_check.h"

namespace karn::testing {
namespace {

using namespace device;

void ReadCounter(std::deque<RecordedLine> lines) {
  CounterPlayer player;
  for (const RecordedLine& line : lines) {
    if (!player.Add(line.data)) return;
  }
  uint64_t last = 0;
  for (int i = 0; i < 4096 && !player.AtEnd(); ++i) {
    uint64_t answer = 0;
    bool writtenDown = false;
    player.Answer(answer, writtenDown);
    Check(answer >= last, "a counter's answer went back");
    last = answer;
  }
}

void ReadTerminal(std::deque<RecordedLine> lines) {
  InputText player;
  InputText writer;
  InputText again;
  for (const RecordedLine& line : lines) {
    InputEvent event;
    if (line.code == 'n' || !player.Read(line.code, line.data, event)) continue;
    char code = 0;
    std::string data;
    writer.Write(event, code, data);
    InputEvent read;
    Check(again.Read(code, data, read), "written terminal input did not read back");
    Check(read == event, "written terminal input read back as another event");
  }
}

void ReadDisplay(std::deque<RecordedLine> lines) {
  for (const RecordedLine& line : lines) {
    const size_t blank = line.data.find(' ');
    if (blank == std::string::npos) continue;
    DisplayEvent event;
    if (!ReadDisplayEvent(std::string_view(line.data).substr(blank + 1), event)) continue;
    DisplayEvent read;
    Check(ReadDisplayEvent(DisplayEventText(event), read), "a display event did not read back");
    Check(DisplayEventText(read) == DisplayEventText(event), "a display event changed");
  }
}

}  // namespace
}  // namespace karn::testing

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace karn::testing;
  device::Recording recording("fuzz.cast");
  std::string why;
  if (!recording.Load(std::string_view(reinterpret_cast<const char*>(data), size), "tickview",
                      why)) {
    Check(!why.empty(), "a recording was refused without a reason");
    return 0;
  }
  ReadCounter(recording.Take("c clock"));
  ReadCounter(recording.Take("c tsc"));
  ReadTerminal(recording.Take("terminal"));
  ReadDisplay(recording.Take("display"));
  return 0;
}
