#pragma once
// The lines of a recording: asciicast v2, newline-delimited JSON. The first line is a header
// object; every later line is an event, the JSON array [time, code, data]: the seconds since
// the recording began, a code of one letter and a string. asciicast players read the header
// and the terminal input ("i") and pass over the codes they do not know; the other codes are
// Karn's own (the manual pages list them).

#include <string>
#include <string_view>

namespace device {

// asciicast's version 2 and size (the terminal's, for asciicast players), the recorded
// program's name ("command") and the version of Karn's answers ("karn_recording").
struct CastHeader {
  int width = 80;
  int height = 25;
  std::string command;
  int format = 0;
};

struct CastEvent {
  double time = 0;
  std::string code;
  std::string data;
};

// The version of the answers' format this build writes and reads.
constexpr int kRecordingFormat = 1;

// The header line, with its line end.
std::string HeaderLine(const CastHeader& header);
// Appends an event line and its line end; the time has six decimals. `data` must be UTF-8
// (JSON carries nothing else); its control characters are escaped.
void AppendEventLine(std::string& out, double seconds, std::string_view code,
                     std::string_view data);

// Reads the header of a recording made by Karn; false with the reason when the line is none.
bool ReadHeaderLine(std::string_view line, CastHeader& header, std::string& why);
// Reads an event line; false with the reason when it is not [time, code, data] with a time
// of zero or more.
bool ReadEventLine(std::string_view line, CastEvent& event, std::string& why);

// Whether the bytes are well-formed UTF-8: no overlong forms, no surrogates, nothing above
// U+10FFFF.
bool IsUtf8(std::string_view bytes);

}  // namespace device
