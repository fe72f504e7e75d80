/*
 * Checks the form and freshness of new access tokens, and that a comparison accepts only the
 * exact, non-empty token.
 */
#include "device/browser_display/access_token.h"

#include <gtest/gtest.h>

#include <set>

namespace device {
namespace {

TEST(AccessToken, IsSixtyFourHexDigitsAndNewEachTime) {
  std::set<std::string> tokens;
  for (int i = 0; i < 50; ++i) {
    const std::string token = NewAccessToken();
    ASSERT_EQ(token.size(), 64u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
    tokens.insert(token);
  }
  // The set drops duplicates, so one repeated token would leave fewer than 50.
  EXPECT_EQ(tokens.size(), 50u);
}

TEST(AccessToken, OnlyTheTokenItselfIsTheToken) {
  const std::string token = NewAccessToken();
  EXPECT_TRUE(SameToken(token, token));
  std::string last = token;
  // The replacement differs from the old digit and is still a hex digit, so only the value can
  // give the token away.
  last.back() = last.back() == 'a' ? 'b' : 'a';
  std::string first = token;
  first.front() = first.front() == 'a' ? 'b' : 'a';
  for (const std::string& other : {last, first, token.substr(0, 63), token + "0", std::string()}) {
    EXPECT_FALSE(SameToken(other, token)) << other;
  }
  EXPECT_FALSE(SameToken("", ""));  // no token lets nobody in
}

}  // namespace
}  // namespace device
