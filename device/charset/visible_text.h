#pragma once
// Text that came from outside (a terminal's reply, an environment variable, a library's
// error message) made safe to write to a terminal: its control characters are shown, not
// obeyed. C0 controls and DEL appear in caret form (ESC as ^[), every other byte that is
// not part of a printable UTF-8 character (C1 controls, broken UTF-8) as \xNN.

#include <string>
#include <string_view>

namespace device {

std::string VisibleText(std::string_view text);

}  // namespace device
