// The OS/2 flavour's mark, and the symbol each flavour defines (flavour_mark.h). Alone in
// its object file, the first of the flavour's run-time library, and always linked.

#include "lib/runtime/flavour_mark.h"

const char karn_flavour_os2 = 0;
const char karn_program_links_both_the_os2_and_the_win32_flavour = 0;
