/*
 * Starts the graphics library and takes it into and out of a full-screen mode, leaving the outcome
 * of an opening in ResultCode. StartGraphicsLibrary has to run first, since opening depends on the
 * display object it tries to create. OpenGraphicsMode then builds in stages: window, surfaces,
 * mode fields, pixel routines, drawing defaults. GraphicsActive becomes true only after these
 * stages, and CloseGraphicsMode clears it before taking anything down.
 */
#include "lib/graph/display_mode.h"

#include "lib/console/win32/console_win32.h"
#include "lib/console/win32/window_keys.h"
#include "lib/graph/colours.h"
#include "lib/graph/display_objects.h"
#include "lib/graph/drawing_state.h"
#include "lib/graph/graph_state.h"
#include "lib/graph/graphics_window.h"
#include "lib/graph/lines.h"
#include "lib/graph/mode_fields.h"
#include "lib/graph/page_images.h"
#include "lib/graph/palette.h"
#include "lib/graph/pixel_routines.h"
#include "lib/graph/program_path.h"
#include "lib/graph/routine_installation.h"
#include "lib/graph/text_settings.h"
#include "lib/graph/window_procedure.h"
#include "lib/runtime/flavour_mark.h"
#include "lib/runtime/run_error.h"
#include "lib/runtime/run_error_report.h"

// A module of the Win32 flavour (lib/runtime/flavour_mark.h).
[[gnu::used]] static constexpr const char* kFlavourMark = &karn_flavour_win32;

namespace karn {

namespace {
constexpr uint32_t kHighestFillPattern = 12;
bool graphicsLibraryStarted = false;
}  // namespace

void StartGraphicsLibrary() {
  graphicsLibraryStarted = true;
  ResultCode = result::kNotInitialised;
  ResetToNoMode();
  BackgroundColour = 0;
  ViewportOrigin = {0, 0};
  ClipWindow = {0, 0, 0, 0};
  GraphicsWindow = nullptr;
  WindowClassRegistered = false;
  SavedPageImages[0] = SavedPageImages[1] = nullptr;
  AppActive = true;
  RecordProgramPath();
  DisplayObjectReady = CreateDisplayObject();
  SelectFont(2, 0);
  SelectTextAlignment(0, 1);
}

void OpenGraphicsMode(int32_t width, int32_t height, int32_t bitsPerPixel) {
  if (GraphicsActive) CloseGraphicsMode();
  if (!DisplayObjectReady) {
    // Separates a program that never ran the start-up from one whose start-up found no display
    // object; only the first is reported by name.
    if (!graphicsLibraryStarted) ReportMissingStartUp("OpenGraphicsMode", "StartGraphicsLibrary");
    ResultCode = result::kNoDisplayObject;
    return;
  }
  GraphicsWindow = CreateGraphicsWindow();
  if (GraphicsWindow == nullptr) {
    // Reported as a failed set-up: the code of an earlier operation may be 0.
    ResultCode = result::kDisplaySetUpFailed;
    return;
  }
  if (!OpenDisplaySurfaces(GraphicsWindow, width, height, bitsPerPixel)) {
    GraphicsActive = false;
    ResultCode = result::kDisplaySetUpFailed;
    return;
  }
  RecordModeFields(width, height, static_cast<uint16_t>(bitsPerPixel));
  ActivePageAddress = FrontPageAddress;
  InstallPixelRoutines(BytesPerPixel);
  ModeWasSet = true;
  // Has to come before ApplyDrawingDefaults, which applies CurrentPalette in 8-bit modes.
  if (BitsPerPixel == 8) CopyDefaultPalette(CurrentPalette);
  ApplyDrawingDefaults();
  // Follows the defaults because they rebuild StandardColours for this mode; entry 15 then becomes
  // FillColour.
  SelectFillPattern(1, StandardColours[15]);
  win32::ShowCursor(win32::FALSE);
  GraphicsActive = true;
  ResultCode = result::kSuccess;
  ClearPages();
}

void CloseGraphicsMode() {
  // Cleared before DestroyWindow, which runs the window procedure before it returns, so that
  // procedure already sees no active mode.
  GraphicsActive = false;
  win32::DestroyWindow(GraphicsWindow);
  FreeSavedPageImages();
  ForgetDrawingState();
  InstallNotInitialisedStubs();
  ActivePageAddress = FrontPageAddress = BackPageAddress = nullptr;
}

void ClearPages() {
  ResultCode = result::kSuccess;
  // The caller's background colour is set aside while both pages are cleared with 0, and put back
  // afterwards.
  const uint32_t background = BackgroundColour;
  BackgroundColour = 0;
  SelectActivePage(1);
  PixelRoutineTable.pageClear();
  // Page 0 is selected last so that it stays the active page.
  SelectActivePage(0);
  PixelRoutineTable.pageClear();
  BackgroundColour = background;
}

void SelectFillPattern(uint32_t pattern, uint32_t colour) {
  // The unsigned type makes this one test catch negative arguments too: -1 arrives as 4294967295.
  // FillColour is then left unchanged.
  if (pattern > kHighestFillPattern) {
    ResultCode = result::kBadArgument;
    return;
  }
  FillColour = colour;
}

void ApplyDrawingDefaults() {
  // First, because the colour selections below read the table it fills.
  BuildStandardColours();
  if (BitsPerPixel == 8) ApplyPalette(CurrentPalette);
  // The corners are inclusive, so a 640 by 480 mode gets 639 and 479.
  SelectViewport(0, 0, ScreenWidth - 1, ScreenHeight - 1, 0);
  SelectLineStyle(0, 0xFFFF, 1);
  SelectDrawColour(StandardColours[15]);
  SelectFillColour(StandardColours[0]);
  SelectBackgroundColour(StandardColours[0]);
  SelectSpanKeying(0, StandardColours[0]);
  SelectFont(2, 0);
  SelectTextAlignment(0, 2);
  ResultCode = result::kSuccess;
}

}  // namespace karn
