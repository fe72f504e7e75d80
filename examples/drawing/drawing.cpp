// A graphics program on the installed Karn library (Win32 flavour): opens 640 x 480 with 256
// colours, draws a frame of lines, a filled triangle and a line of text in the built-in
// 8 x 16 font (the font a mode starts with), and waits for a key. Without a screen it says so and
// ends with exit code 1.

#include <karn/console.h>
#include <karn/graph.h>
#include <karn/runtime.h>

namespace karn {
extern const bool IsConsoleProgram = false;  // a windowed program
}  // namespace karn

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

  SelectDrawColour(StandardColours[15]);  // white text, centred on x = 320, its top row at 420
  SelectTextAlignment(1, 2);
  DrawText(320, 420, "Karn: press a key to end");

  if (WaitKey() == 0) WaitKey();  // an extended key's second code
  CloseGraphicsMode();
  Halt(kExitNormal);
}
