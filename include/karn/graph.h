#pragma once
/// @file
/// The graphics library (Win32 flavour): the full-screen display mode and its window, lines,
/// filled areas, colours and the palette, text in the built-in fonts, block transfers and
/// the mouse. A program calls StartGraphicsLibrary after StartRuntime, then
/// OpenGraphicsMode; keys come through the console module (karn/console.h).

#include "karn/console.h"  // first: karn/runtime.h, which tells a compiler without C++20 so
#include "karn/runtime.h"
#if __cplusplus >= 202002L
#include "lib/graph/builtin_fonts.h"
#include "lib/graph/colours.h"
#include "lib/graph/display_mode.h"
#include "lib/graph/graph_state.h"
#include "lib/graph/lines.h"
#include "lib/graph/mouse.h"
#include "lib/graph/palette.h"
#include "lib/graph/pixel_routines.h"
#include "lib/graph/pixel_transfers.h"
#include "lib/graph/seed_fill.h"
#include "lib/graph/text_drawing.h"
#include "lib/graph/text_settings.h"
#endif
