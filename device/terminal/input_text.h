#pragma once
// Terminal input as a recording keeps it: an "i" line holding the bytes a terminal sends for
// the event (input_bytes.h, asciicast's own input event), or, for an event whose bytes the key
// decoder would read as another, an "e" line holding its fields ("key character=49 scan=2
// virtual-key=49 unicode=49", "mouse column=9 row=4 buttons=1 action=0 x=10 y=5").
//
// Each side keeps a key decoder that reads the bytes of every "i" line in order, as the
// player's does, so that the recorder knows what a replay will read.

#include <cstdint>
#include <string>
#include <string_view>

#include "device/terminal/key_decoder.h"
#include "device/terminal/key_event.h"

namespace device {

class InputText {
 public:
  // The line of an event: its code ('i' or 'e') and data.
  void Write(const InputEvent& event, char& code, std::string& data);
  // The event of a line; false when the line holds none, or more than one.
  bool Read(char code, std::string_view data, InputEvent& event);

 private:
  // Feeds the bytes to a decoder; true when they make exactly one event.
  static bool DecodeOne(KeyDecoder& decoder, std::string_view bytes, InputEvent& event);

  KeyDecoder decoder_;
  uint8_t buttons_ = 0;  // the mouse buttons held, as the events so far left them
};

}  // namespace device
