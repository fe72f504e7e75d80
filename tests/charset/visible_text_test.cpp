// Text from outside shown with its control characters visible: nothing in it can change the
// terminal it is written to.

#include <gtest/gtest.h>

#include <string>

#include "device/charset/visible_text.h"

namespace karn::testing {
namespace {

using device::VisibleText;

TEST(VisibleText, ShowsControlsAndKeepsPrintableText) {
  struct Case {
    const char* name;
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"plain ASCII", "xterm(379)", "xterm(379)"},
      {"a title change and colours", "a\x1b]2;owned\a\x1b[31m", "a^[]2;owned^G^[[31m"},
      {"DEL and a line end", "x\x7f\r\n", "x^?^M^J"},
      {"printable UTF-8 stays", "K\xc3\xa4se \xe2\x82\xac", "K\xc3\xa4se \xe2\x82\xac"},
      {"the C1 control CSI in UTF-8",
       "\xc2\x9b"
       "31m",
       "\\xc2\\x9b31m"},
      {"a raw C1 byte",
       "\x9b"
       "2J",
       "\\x9b2J"},
      {"a cut UTF-8 character", "\xe2\x82", "\\xe2\\x82"},
      {"an overlong form", "\xe0\x80\xaf", "\\xe0\\x80\\xaf"},
      {"a NUL inside", std::string("a\0b", 3), "a^@b"},
  };
  for (const Case& c : cases) EXPECT_EQ(VisibleText(c.text), c.shown) << c.name;
}

}  // namespace
}  // namespace karn::testing
