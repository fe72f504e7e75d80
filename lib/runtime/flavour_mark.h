#pragma once
// One flavour per program. Each flavour's run-time library defines its mark and, both of
// them, the symbol below, alone in an object file (flavour_mark_os2.cpp,
// flavour_mark_win32.cpp) that every link of the library takes (-Wl,--undefined= the mark,
// in the CMake targets and the pkg-config modules) and that comes first in its archive; the
// flavour file of every other module holds the address of its flavour's mark. A program that
// links both flavours, in either order, therefore stops at link time, first with
//   multiple definition of `karn_program_links_both_the_os2_and_the_win32_flavour'

extern "C" const char karn_flavour_os2;
extern "C" const char karn_flavour_win32;
extern "C" const char karn_program_links_both_the_os2_and_the_win32_flavour;
