// The choice of a display host: by name when KARN_DISPLAY names one, else the first host the
// environment offers, else the first host after every host said why it cannot show the page.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/display/fake_display.h"
#include "device/display_hosts/display_hosts.h"

namespace karn::testing {
namespace {

using namespace device;

// What the scripted hosts did, in order: "make NAME asked|automatic", "why NAME".
std::vector<std::string> calls;
// The captureless lambdas in kSecond and kThird read these flags at the moment they are called, so
// each case can switch a host on or off without rebuilding the table.
bool secondAvailable = false;
bool thirdAvailable = false;
FakeDisplay displays[3];

// Each instance is a plain function that logs how it was called and returns the address of its own
// display, so the test can tell hosts apart by pointer.
template <int Index>
Display* Make(bool asked) {
  static const char* const kNames[] = {"first", "second", "third"};
  calls.push_back(std::string("make ") + kNames[Index] + (asked ? " asked" : " automatic"));
  return &displays[Index];
}

const DisplayHost kFirst = {"first", [] { return false; }, Make<0>,
                            [] { calls.push_back("why first"); }};
// Without a reason function this host adds no line when none is available: the log goes from "why
// first" straight to "why third".
const DisplayHost kSecond = {"second", [] { return secondAvailable; }, Make<1>, nullptr};
const DisplayHost kThird = {"third", [] { return thirdAvailable; }, Make<2>,
                            [] { calls.push_back("why third"); }};
// With no availability function this host can be reached only by name. It borrows Make<2>, which
// is why its case expects "make third asked" and displays[2].
const DisplayHost kOnlyAsked = {"asked-only", nullptr, Make<2>, nullptr};
const DisplayHost* const kHosts[] = {&kFirst, &kSecond, &kThird, &kOnlyAsked};

struct Choice {
  const char* name;
  const char* asked;
  bool second;
  bool third;
  Display* display;
  std::vector<std::string> calls;
  std::string said;
};

TEST(DisplayHosts, ChoosesByNameThenByWhatIsAvailable) {
  // In the last case the escape byte must come out as ^[, so x, ESC, [2J is expected as x^[[2J:
  // the second bracket is the input's own.
  const Choice choices[] = {
      {"named", "third", true, false, &displays[2], {"make third asked"}, ""},
      {"named, used only when asked",
       "asked-only",
       false,
       false,
       &displays[2],
       {"make third asked"},
       ""},
      {"the first available", nullptr, false, true, &displays[2], {"make third automatic"}, ""},
      {"order decides", "", true, true, &displays[1], {"make second automatic"}, ""},
      {"none available: each says why, the first shows there is no screen",
       nullptr,
       false,
       false,
       &displays[0],
       {"why first", "why third", "make first automatic"},
       ""},
      {"an unknown name is said, shown safely, and the choice goes on",
       "x\x1b[2J",
       true,
       false,
       &displays[1],
       {"make second automatic"},
       "KARN_DISPLAY=x^[[2J is none of first, second, third, asked-only.\n"},
  };
  for (const Choice& c : choices) {
    calls.clear();
    secondAvailable = c.second;
    thirdAvailable = c.third;
    ::testing::internal::CaptureStderr();
    Display* chosen = ChooseDisplay(kHosts, c.asked);
    // Fetching the text also ends the capture, so failure messages printed from here on reach the
    // real stderr.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.said) << c.name;
    EXPECT_EQ(chosen, c.display) << c.name;
    EXPECT_EQ(calls, c.calls) << c.name;
  }
}

}  // namespace
}  // namespace karn::testing
