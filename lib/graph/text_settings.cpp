#include "lib/graph/text_settings.h"

#include "lib/graph/builtin_fonts.h"
#include "lib/graph/graph_state.h"

namespace karn {

const uint8_t* FontData = nullptr;
int32_t FontHeight = 0;
int32_t FontWidthBytes = 0;
int32_t GlyphBytes = 0;
int32_t TextDirection = 0;
TextAlignmentSetting TextAlignment = {0, 0};

namespace {

struct BuiltInFont {
  const uint8_t* table;
  int32_t height;
};

constexpr BuiltInFont kFonts[3] = {
    {BuiltInFont8x8, 8}, {BuiltInFont8x14, 14}, {BuiltInFont8x16, 16}};

}  // namespace

void SelectFont(int32_t font, int32_t direction) {
  if (font >= 0 && font <= 2) {
    FontData = kFonts[font].table;
    FontHeight = kFonts[font].height;
    FontWidthBytes = 1;
    GlyphBytes = FontWidthBytes * FontHeight;
  } else if (font != -1) {
    ResultCode = result::kBadArgument;
    return;
  }
  if (static_cast<uint32_t>(direction) < 2) {
    TextDirection = direction;
    ResultCode = result::kSuccess;
  } else {
    ResultCode = result::kBadArgument;
  }
}

void SelectTextAlignment(uint32_t horizontal, uint32_t vertical) {
  if (horizontal > 2 || vertical > 2) {
    ResultCode = result::kBadArgument;
    return;
  }
  TextAlignment =
      TextAlignmentSetting{static_cast<int32_t>(horizontal), static_cast<int32_t>(vertical)};
  ResultCode = result::kSuccess;
}

}  // namespace karn
