#include "lib/graph/fonts/font_compose.h"

#include <algorithm>
#include <cstdlib>

#include "lib/graph/fonts/box_drawing.h"
#include "lib/graph/fonts/cp437.h"

namespace karn::fonts {
namespace {

// The glyph of the first of the code's code points that the font has, or null.
const uint8_t* FindGlyph(const FontSource& source, int code, uint32_t* codePoint) {
  if (source.distrusted.count(code) != 0) return nullptr;
  const PsfFont& font = source.font;
  for (uint32_t candidate : UnicodeForCp437(code)) {
    auto found = font.glyphForCode.find(candidate);
    if (found == font.glyphForCode.end()) continue;
    if ((found->second + 1) * size_t{font.bytesPerGlyph} > font.glyphs.size()) continue;
    *codePoint = candidate;
    return font.glyphs.data() + size_t{found->second} * font.bytesPerGlyph;
  }
  return nullptr;
}

std::vector<const FontSource*> OtherHeightsByNearness(uint32_t height,
                                                      const std::vector<FontSource>& sources) {
  std::vector<const FontSource*> others;
  for (const FontSource& s : sources) {
    if (s.font.height != height) others.push_back(&s);
  }
  std::stable_sort(others.begin(), others.end(),
                   [height](const FontSource* a, const FontSource* b) {
                     const long ha = a->font.height;
                     const long hb = b->font.height;
                     const long da = std::labs(ha - static_cast<long>(height));
                     const long db = std::labs(hb - static_cast<long>(height));
                     if (da != db) return da < db;
                     return ha > hb;
                   });
  return others;
}

}  // namespace

std::vector<uint8_t> ScaleRows(const uint8_t* glyph, uint32_t fromHeight, uint32_t toHeight) {
  std::vector<uint8_t> rows(toHeight, 0);
  for (uint32_t r = 0; r < toHeight; ++r) {
    if (toHeight >= fromHeight) {
      rows[r] = glyph[(2 * r + 1) * fromHeight / (2 * toHeight)];
      continue;
    }
    const uint32_t first = r * fromHeight / toHeight;
    const uint32_t end = (r + 1) * fromHeight / toHeight;
    for (uint32_t source = first; source < end; ++source) rows[r] |= glyph[source];
  }
  return rows;
}

ComposedFont ComposeCp437Font(uint32_t height, const std::vector<FontSource>& sources) {
  ComposedFont result;
  result.height = height;
  result.table.assign(size_t{256} * height, 0);
  const std::vector<const FontSource*> others = OtherHeightsByNearness(height, sources);
  for (int code = 1; code < 256; ++code) {
    uint8_t* out = result.table.data() + static_cast<size_t>(code) * height;
    uint32_t codePoint = 0;
    bool done = false;
    for (const FontSource& s : sources) {
      if (s.font.height != height) continue;
      if (const uint8_t* glyph = FindGlyph(s, code, &codePoint)) {
        std::copy(glyph, glyph + height, out);
        done = true;
        break;
      }
    }
    for (size_t i = 0; !done && i < others.size(); ++i) {
      if (const uint8_t* glyph = FindGlyph(*others[i], code, &codePoint)) {
        const PsfFont& from = others[i]->font;
        std::vector<uint8_t> rows = ScaleRows(glyph, from.height, height);
        std::copy(rows.begin(), rows.end(), out);
        result.substituted.push_back(Substitution{code, codePoint, from.name, from.height});
        done = true;
      }
    }
    if (!done) result.missing.push_back(code);
  }
  if (const std::optional<LineStrokes> strokes = ReadLineStrokes(result.table.data(), height)) {
    for (int code = 179; code <= 218; ++code) {
      uint8_t* glyph = result.table.data() + static_cast<size_t>(code) * height;
      if (!IsMixedBox(code) || BoxGlyphJoins(code, glyph, height, *strokes)) continue;
      const std::vector<uint8_t> drawn = ComposeMixedBox(code, height, *strokes);
      std::copy(drawn.begin(), drawn.end(), glyph);
      result.redrawn.push_back(code);
    }
  }
  return result;
}

bool ParseSourceArgument(const std::string& argument, std::string& path, std::set<int>& codes) {
  codes.clear();
  const std::string marker = ":skip=";
  const size_t at = argument.find(marker);
  path = argument.substr(0, at);
  if (at == std::string::npos) return true;
  const std::string list = argument.substr(at + marker.size());
  size_t pos = 0;
  while (pos < list.size()) {
    size_t end = list.find(',', pos);
    if (end == std::string::npos) end = list.size();
    const std::string item = list.substr(pos, end - pos);
    const size_t dash = item.find('-');
    char* rest = nullptr;
    const long first = std::strtol(item.c_str(), &rest, 10);
    long last = first;
    if (dash != std::string::npos) last = std::strtol(item.c_str() + dash + 1, &rest, 10);
    if (item.empty() || *rest != '\0' || first < 0 || last > 255 || first > last) return false;
    for (long code = first; code <= last; ++code) codes.insert(static_cast<int>(code));
    pos = end + 1;
  }
  return true;
}

}  // namespace karn::fonts
