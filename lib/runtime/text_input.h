#pragma once
// Text input from the standard input channel.

#include <string>

namespace karn {

// Reads one line through the channel's read callback, without its CR LF, LF or CR. Answers
// false at the end of input with nothing read. A channel read one character per request is
// asked for exactly that; any other is asked for as much as its read-ahead holds. The I/O
// check follows.
bool ReadLine(std::string& line);

}  // namespace karn
