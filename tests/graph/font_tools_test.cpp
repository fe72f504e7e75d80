#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/graph/fonts/box_drawing.h"
#include "lib/graph/fonts/cp437.h"
#include "lib/graph/fonts/font_compose.h"
#include "lib/graph/fonts/psf_font.h"

namespace karn::testing {
namespace {

using namespace fonts;

// A version-1 font of 256 glyphs of `height` rows; glyph g is filled with byte g.
std::vector<uint8_t> Version1(uint8_t height, const std::vector<std::vector<uint16_t>>& table) {
  std::vector<uint8_t> b = {0x36, 0x04, 0x02, height};
  for (int g = 0; g < 256; ++g) b.insert(b.end(), height, static_cast<uint8_t>(g));
  for (const auto& entry : table) {
    for (uint16_t v : entry) {
      b.push_back(v & 0xFF);
      b.push_back(v >> 8);
    }
    b.push_back(0xFF);
    b.push_back(0xFF);
  }
  return b;
}

std::vector<uint16_t> Cp437CodePoints(int code) {
  const std::vector<uint32_t>& all = UnicodeForCp437(code);
  return std::vector<uint16_t>(all.begin(), all.end());
}

void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

TEST(ParsePsf, VersionOneIgnoresSequences) {
  std::vector<std::vector<uint16_t>> table(256);
  table[65] = {0x0041, 0x0391, 0xFFFE, 0x0041, 0x0301};  // A, Greek Alpha; then A + acute
  table[66] = {0x0301};  // a second mention of a code point goes unused
  PsfFont font;
  std::string error;
  ASSERT_TRUE(ParsePsf(Version1(8, table), font, error)) << error;
  EXPECT_EQ(font.height, 8u);
  EXPECT_EQ(font.width, 8u);
  EXPECT_EQ(font.glyphForCode.at(0x41), 65u);
  EXPECT_EQ(font.glyphForCode.at(0x391), 65u);
  EXPECT_EQ(font.glyphForCode.at(0x301), 66u);
  EXPECT_EQ(font.glyphs[65 * 8], 65);
}

TEST(ParsePsf, VersionTwoDecodesUtf8) {
  std::vector<uint8_t> b = {0x72, 0xB5, 0x4A, 0x86};
  Put32(b, 0);   // version
  Put32(b, 32);  // header size
  Put32(b, 1);   // has a table
  Put32(b, 2);   // glyphs
  Put32(b, 14);  // bytes per glyph
  Put32(b, 14);  // height
  Put32(b, 8);   // width
  b.insert(b.end(), 14, 0x11);
  b.insert(b.end(), 14, 0x22);
  const uint8_t table[] = {0xE2, 0x95, 0x90, 0xFE, 0x41, 0xCC, 0x81, 0xFF,  // U+2550; a sequence
                           0xC3, 0x9F, 0xFF};                               // U+00DF
  b.insert(b.end(), std::begin(table), std::end(table));
  PsfFont font;
  std::string error;
  ASSERT_TRUE(ParsePsf(b, font, error)) << error;
  EXPECT_EQ(font.height, 14u);
  EXPECT_EQ(font.glyphForCode.at(0x2550), 0u);
  EXPECT_EQ(font.glyphForCode.at(0xDF), 1u);
  EXPECT_EQ(font.glyphForCode.count(0x41), 0u);
}

TEST(ParsePsf, RefusesOtherFilesAndFontsWithoutATable) {
  PsfFont font;
  std::string error;
  EXPECT_FALSE(ParsePsf({1, 2, 3, 4, 5}, font, error));
  std::vector<uint8_t> noTable = Version1(8, {});
  noTable[2] = 0;
  EXPECT_FALSE(ParsePsf(noTable, font, error));
  EXPECT_EQ(error, "no Unicode table");
}

TEST(ScaleRows, RepeatsRowsGrowingAndCombinesThemShrinking) {
  const uint8_t eight[8] = {1, 2, 4, 8, 16, 32, 64, 128};
  EXPECT_EQ(ScaleRows(eight, 8, 16),
            (std::vector<uint8_t>{1, 1, 2, 2, 4, 4, 8, 8, 16, 16, 32, 32, 64, 64, 128, 128}));
  const uint8_t sixteen[16] = {0, 0xFF, 0, 0, 0x18, 0, 0, 0, 0, 0, 0, 0x81, 0, 0, 0, 0};
  EXPECT_EQ(ScaleRows(sixteen, 16, 8), (std::vector<uint8_t>{0xFF, 0, 0x18, 0, 0, 0x81, 0, 0}));
}

PsfFont Made(uint8_t height, const std::vector<std::vector<uint16_t>>& table, const char* name) {
  PsfFont font;
  std::string error;
  EXPECT_TRUE(ParsePsf(Version1(height, table), font, error)) << error;
  font.name = name;
  return font;
}

TEST(ComposeCp437Font, DrawsMissingCharactersFromAnotherHeightAndSaysSo) {
  // Every code of code page 437 at glyph 1 of the tall font; the short font lacks the heart.
  std::vector<std::vector<uint16_t>> everything(256), allButHeart(256);
  for (int code = 1; code < 256; ++code) {
    everything[code] = Cp437CodePoints(code);
    if (code != 3) allButHeart[code] = Cp437CodePoints(code);
  }
  std::vector<FontSource> sources;
  sources.push_back(FontSource{Made(8, allButHeart, "short"), {}});
  sources.push_back(FontSource{Made(16, everything, "tall"), {}});
  ComposedFont font = ComposeCp437Font(8, sources);
  EXPECT_TRUE(font.missing.empty());
  ASSERT_EQ(font.substituted.size(), 1u);
  EXPECT_EQ(font.substituted[0].code, 3);
  EXPECT_EQ(font.substituted[0].source, "tall");
  EXPECT_EQ(font.table[3 * 8], 3);    // glyph 3 of the tall font, combined rows
  EXPECT_EQ(font.table[65 * 8], 65);  // 'A' from the short font itself
  for (int r = 0; r < 8; ++r) EXPECT_EQ(font.table[r], 0) << "code 0 is blank";
}

TEST(ComposeCp437Font, SkipsDistrustedGlyphsAndReportsWhatNoFontHas) {
  std::vector<std::vector<uint16_t>> table(256);
  for (int code = 1; code < 256; ++code) table[code] = Cp437CodePoints(code);
  table[224].clear();  // alpha nowhere
  std::vector<FontSource> sources;
  sources.push_back(FontSource{Made(14, table, "a"), {65}});
  sources.push_back(FontSource{Made(16, table, "b"), {}});
  ComposedFont font = ComposeCp437Font(14, sources);
  EXPECT_EQ(font.missing, (std::vector<int>{224}));
  ASSERT_EQ(font.substituted.size(), 1u);
  EXPECT_EQ(font.substituted[0].code, 65);
  EXPECT_EQ(font.substituted[0].sourceHeight, 16u);
}

TEST(ParseSourceArgument, ReadsTheSkipList) {
  std::string path;
  std::set<int> codes;
  ASSERT_TRUE(ParseSourceArgument("/x/Font.psf:skip=172,224-226,250", path, codes));
  EXPECT_EQ(path, "/x/Font.psf");
  EXPECT_EQ(codes, (std::set<int>{172, 224, 225, 226, 250}));
  ASSERT_TRUE(ParseSourceArgument("/x/Font.psf", path, codes));
  EXPECT_TRUE(codes.empty());
  EXPECT_FALSE(ParseSourceArgument("f:skip=12,x", path, codes));
  EXPECT_FALSE(ParseSourceArgument("f:skip=300", path, codes));
  EXPECT_FALSE(ParseSourceArgument("f:skip=9-3", path, codes));
}

// The plain lines of an 8-row font: single vertical 0x18, double vertical 0x36, single
// horizontal row 4, double horizontal rows 3 and 5.
LineStrokes EightRowStrokes() {
  return LineStrokes{0x18, 0x30, 0x06, 1u << 4, 1u << 3, 1u << 5};
}

TEST(ComposeMixedBox, SingleLinesStopAtTheNearStrokeOfAThroughDoubleLine) {
  const LineStrokes s = EightRowStrokes();
  // 183: double down, single left: the single line crosses both strokes.
  EXPECT_EQ(ComposeMixedBox(183, 8, s), (std::vector<uint8_t>{0, 0, 0, 0, 0xFE, 0x36, 0x36, 0x36}));
  // 182: double up and down, single left: the single line stops at the left stroke.
  EXPECT_EQ(ComposeMixedBox(182, 8, s),
            (std::vector<uint8_t>{0x36, 0x36, 0x36, 0x36, 0xF6, 0x36, 0x36, 0x36}));
  // 209: single down, double left and right: the single line starts at the lower stroke.
  EXPECT_EQ(ComposeMixedBox(209, 8, s), (std::vector<uint8_t>{0, 0, 0, 0xFF, 0, 0xFF, 0x18, 0x18}));
  // 184: single down, double left: the single line joins both strokes, which reach across it.
  EXPECT_EQ(ComposeMixedBox(184, 8, s),
            (std::vector<uint8_t>{0, 0, 0, 0xF8, 0x18, 0xF8, 0x18, 0x18}));
  for (int code = 179; code <= 218; ++code) {
    if (!IsMixedBox(code)) continue;
    const std::vector<uint8_t> glyph = ComposeMixedBox(code, 8, s);
    EXPECT_TRUE(BoxGlyphJoins(code, glyph.data(), 8, s)) << code;
  }
}

TEST(ComposeCp437Font, RedrawsMixedBoxGlyphsThatDoNotJoin) {
  // A font whose plain lines and mixed glyphs join, but for 181, drawn with a thinner line.
  std::vector<std::vector<uint16_t>> table(256);
  for (int code = 1; code < 256; ++code) table[code] = Cp437CodePoints(code);
  std::vector<uint8_t> file = Version1(8, table);
  auto glyph = [&](int g) { return file.data() + 4 + g * 8; };
  const uint8_t lines[4][8] = {{0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18},
                               {0x36, 0x36, 0x36, 0x36, 0x36, 0x36, 0x36, 0x36},
                               {0, 0, 0, 0, 0xFF, 0, 0, 0},
                               {0, 0, 0, 0xFF, 0, 0xFF, 0, 0}};
  const int codes[4] = {179, 186, 196, 205};
  for (int i = 0; i < 4; ++i) std::copy(lines[i], lines[i] + 8, glyph(codes[i]));
  for (int code = 179; code <= 218; ++code) {
    if (!IsMixedBox(code)) continue;
    const std::vector<uint8_t> joined = ComposeMixedBox(code, 8, EightRowStrokes());
    std::copy(joined.begin(), joined.end(), glyph(code));
  }
  const uint8_t thin[8] = {0x10, 0x10, 0x10, 0xF0, 0x10, 0xF0, 0x10, 0x10};
  std::copy(thin, thin + 8, glyph(181));
  PsfFont font;
  std::string error;
  ASSERT_TRUE(ParsePsf(file, font, error));
  std::vector<FontSource> sources;
  sources.push_back(FontSource{font, {}});
  ComposedFont composed = ComposeCp437Font(8, sources);
  EXPECT_EQ(composed.redrawn, (std::vector<int>{181}));
  EXPECT_EQ(
      std::vector<uint8_t>(composed.table.begin() + 181 * 8, composed.table.begin() + 182 * 8),
      (std::vector<uint8_t>{0x18, 0x18, 0x18, 0xF8, 0x18, 0xF8, 0x18, 0x18}));
}

TEST(UnicodeForCp437, ControlCodesAreTheirPictures) {
  EXPECT_TRUE(UnicodeForCp437(0).empty());
  EXPECT_EQ(UnicodeForCp437(1).front(), 0x263Au);
  EXPECT_EQ(UnicodeForCp437(3).front(), 0x2665u);
  EXPECT_EQ(UnicodeForCp437(127).front(), 0x2302u);
  EXPECT_EQ(UnicodeForCp437(65).front(), 0x41u);
  EXPECT_EQ(UnicodeForCp437(225).front(), 0xDFu);
  EXPECT_EQ(UnicodeForCp437(219).front(), 0x2588u);
}

}  // namespace
}  // namespace karn::testing
