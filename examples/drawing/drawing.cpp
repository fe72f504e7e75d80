// A graphics program on the installed Karn library (Win32 flavour): opens 640 x 480 with 256
// colours, draws a frame of lines, a filled triangle and a line of text in the built-in
// 8 x 16 font, and waits for a key. Without a screen it says so and ends with exit code 1.

#include <karn/console.h>
#include <karn/graph.h>
#include <karn/runtime.h>

#include <cstdint>
#include <string_view>

namespace karn {
extern const bool IsConsoleProgram = false;  // a windowed program
}  // namespace karn

namespace {

constexpr int32_t kGlyphHeight = 16;

// Text in the built-in font, one pixel per set bit, top left at (x, y).
void DrawText(int32_t x, int32_t y, std::string_view text, uint32_t colour) {
  for (unsigned char character : text) {
    const uint8_t* glyph = &karn::BuiltInFont8x16[character * kGlyphHeight];
    for (int32_t row = 0; row < kGlyphHeight; ++row)
      for (int32_t column = 0; column < 8; ++column)
        if (glyph[row] & (0x80 >> column))
          karn::PixelRoutineTable.pixelWrite(x + column, y + row, colour);
    x += 8;
  }
}

}  // namespace

int main() {
  using namespace karn;
  StartRuntime();
  StartConsoleModule();
  StartGraphicsLibrary();

  OpenGraphicsMode(640, 480, 8);
  if (QueryResult() != result::kSuccess) {
    WriteLine("No 640 x 480 x 256 display here (result ", Signed{QueryResult()}, ").");
    Halt(1);
  }

  SelectDrawColour(StandardColours[14]);  // yellow frame
  DrawLine(10, 10, 629, 10);
  DrawLine(629, 10, 629, 469);
  DrawLine(629, 469, 10, 469);
  DrawLine(10, 469, 10, 10);

  SelectDrawColour(StandardColours[10]);  // a green triangle, filled in blue
  DrawLine(320, 100, 480, 380);
  DrawLine(480, 380, 160, 380);
  DrawLine(160, 380, 320, 100);
  SelectFillColour(StandardColours[9]);
  FillRegion(320, 300);

  DrawText(200, 420, "Karn: press a key to end", StandardColours[15]);

  if (WaitKey() == 0) WaitKey();  // an extended key's second code
  CloseGraphicsMode();
  Halt(kExitNormal);
}
