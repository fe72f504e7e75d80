#include "lib/graph/fonts/cp437.h"

#include "platform/win32/kernel32_codepages.h"

namespace karn::fonts {
namespace {

// Code points other than the usual one that fonts use for a code.
struct Alternative {
  int code;
  uint32_t codePoint;
};

constexpr Alternative kAlternatives[] = {
    {0x10, 0x25B6}, {0x11, 0x25C0}, {0xE1, 0x03B2}, {0xE6, 0x03BC}, {0xEA, 0x2126}, {0xED, 0x03D5},
    {0xED, 0x2205}, {0xEE, 0x2208}, {0xF9, 0x00B7}, {0xFA, 0x2219}, {0xFE, 0x25AA}, {0xFF, 0x0020},
};

std::vector<std::vector<uint32_t>> BuildTable() {
  std::vector<std::vector<uint32_t>> table(256);
  char codes[256];
  for (int code = 0; code < 256; ++code) codes[code] = static_cast<char>(code);
  win32::WCHAR16 glyphs[256] = {};
  win32::MultiByteToWideChar(win32::CP_OEM_US, win32::MB_USEGLYPHCHARS, codes, 256, glyphs, 256);
  for (int code = 1; code < 256; ++code) table[code].push_back(glyphs[code]);
  for (const Alternative& a : kAlternatives) table[a.code].push_back(a.codePoint);
  return table;
}

}  // namespace

const std::vector<uint32_t>& UnicodeForCp437(int code) {
  static const std::vector<std::vector<uint32_t>> table = BuildTable();
  return table[code];
}

}  // namespace karn::fonts
