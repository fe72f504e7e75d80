#pragma once
// One flavour per program. Each flavour's run-time library (flavour_os2.cpp,
// flavour_win32.cpp) defines its mark and, both of them, the symbol below; the flavour file
// of every other module holds the address of its flavour's mark, so the linker takes the run-time
// library of each flavour a program uses. A program that uses modules of both flavours therefore
// stops at link time with
//   multiple definition of `karn_program_links_both_the_os2_and_the_win32_flavour'

extern "C" const char karn_flavour_os2;
extern "C" const char karn_flavour_win32;
extern "C" const char karn_program_links_both_the_os2_and_the_win32_flavour;
