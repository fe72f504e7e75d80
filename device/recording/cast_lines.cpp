/*
 * Builds the lines of a recording as JSON text and reads such lines back. Writing puts the text
 * together by hand, and the strings it is given pass through one escaping helper. Reading goes
 * through a parser that marks bad text as discarded instead of throwing, and a value's type is
 * checked before the value is taken. The readers fill their result as they go, so after a false it
 * may be partly changed and only the reason counts.
 */
#include "device/recording/cast_lines.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "device/charset/utf8.h"

namespace device {
namespace {

using Json = nlohmann::json;

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    // A plain char may be signed: UTF-8 bytes from 0x80 up would then be negative, pass for
    // control characters and be escaped one by one.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  out += '"';
}

// A JSON value parsed without exceptions; discarded when the text is no JSON.
Json Parse(std::string_view line) {
  return Json::parse(line.begin(), line.end(), nullptr, false);
}

// Leaves `value` alone on failure. A missing key, 80.0, 0 and 65536 all fail; the range is tested
// in 64 bits, before the cast to int could cut a large number down.
bool PositiveInteger(const Json& object, const char* key, int& value) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_number_integer()) return false;
  const auto number = found->get<int64_t>();
  if (number < 1 || number > 0xFFFF) return false;
  value = static_cast<int>(number);
  return true;
}

}  // namespace

std::string HeaderLine(const CastHeader& header) {
  std::string line = "{\"version\": 2, \"width\": " + std::to_string(header.width) +
                     ", \"height\": " + std::to_string(header.height) + ", \"command\": ";
  AppendJsonString(line, header.command);
  line += ", \"karn_recording\": " + std::to_string(header.format) + "}\n";
  return line;
}

void AppendEventLine(std::string& out, double seconds, std::string_view code,
                     std::string_view data) {
  char time[32];
  std::snprintf(time, sizeof time, "[%.6f, ", seconds);
  out += time;
  AppendJsonString(out, code);
  out += ", ";
  AppendJsonString(out, data);
  out += "]\n";
}

bool ReadHeaderLine(std::string_view line, CastHeader& header, std::string& why) {
  const Json json = Parse(line);
  if (json.is_discarded() || !json.is_object()) {
    why = "its first line is no asciicast header (a JSON object)";
    return false;
  }
  const auto version = json.find("version");
  if (version == json.end() || !version->is_number_integer() || version->get<int64_t>() != 2) {
    why = "it is not in asciicast version 2";
    return false;
  }
  if (!PositiveInteger(json, "width", header.width) ||
      !PositiveInteger(json, "height", header.height)) {
    why = "its header has no terminal size";
    return false;
  }
  const auto format = json.find("karn_recording");
  if (format == json.end()) {
    why = "it is an asciicast recording, but not one made with KARN_RECORD";
    return false;
  }
  if (!format->is_number_integer() || format->get<int64_t>() < 1) {
    why = "its header names no recording format";
    return false;
  }
  // Compared in 64 bits, so that a huge number cannot shrink to a known format in the cast below.
  if (format->get<int64_t>() > kRecordingFormat) {
    why = "it was made in a newer recording format (" + std::to_string(format->get<int64_t>()) +
          "; this program reads " + std::to_string(kRecordingFormat) + ")";
    return false;
  }
  header.format = static_cast<int>(format->get<int64_t>());
  const auto command = json.find("command");
  if (command == json.end() || !command->is_string()) {
    why = "its header names no program";
    return false;
  }
  header.command = command->get<std::string>();
  return true;
}

bool ReadEventLine(std::string_view line, CastEvent& event, std::string& why) {
  const Json json = Parse(line);
  if (json.is_discarded()) {
    why = "is no JSON";
    return false;
  }
  if (!json.is_array() || json.size() != 3 || !json[0].is_number() || !json[1].is_string() ||
      !json[2].is_string()) {
    why = "is no event [time, code, data]";
    return false;
  }
  event.time = json[0].get<double>();
  if (!std::isfinite(event.time) || event.time < 0) {
    why = "has no time of zero or more";
    return false;
  }
  event.code = json[1].get<std::string>();
  event.data = json[2].get<std::string>();
  return true;
}

// Steps one character at a time. A length of 0 marks malformed bytes and must end the loop, which
// would otherwise never advance. Empty input counts as well-formed.
bool IsUtf8(std::string_view bytes) {
  while (!bytes.empty()) {
    char32_t code = 0;
    const size_t length = DecodeUtf8(bytes, code);
    if (length == 0) return false;
    bytes.remove_prefix(length);
  }
  return true;
}

}  // namespace device
