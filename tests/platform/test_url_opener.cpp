/*
 * Runs a table of addresses through System::openURL with a recording opener in place of the real
 * one, and checks for each both the result and what was handed on or logged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gale/System.h"

namespace {

// The links the stand-in opener was handed; the real opener is back afterwards.
class UrlOpener : public ::testing::Test {
 protected:
  void SetUp() override {
    gale::System::setOpenerForTesting([this](const rt::String& url) {
      opened.push_back(url.text());
      return true;
    });
  }
  // The opener installed in SetUp captures this, so it has to be removed before the fixture goes
  // away.
  void TearDown() override { gale::System::setOpenerForTesting(nullptr); }
  std::vector<std::string> opened;
};

TEST_F(UrlOpener, OnlyWebLinksReachTheOpener) {
  // The scheme is compared without regard to case and has to stand at the very start: hTtP: passes
  // even without slashes, while a leading space, httpx or no scheme at all is refused.
  const struct { const char* url; bool opens; } cases[] = {
      {"https://example.org/a?b=c", true},
      {"http://example.org", true},
      {"HTTPS://EXAMPLE.ORG", true},
      {"hTtP:example.org", true},
      {"file:///etc/passwd", false},
      {"FILE:///etc/passwd", false},
      {"ssh://host", false},
      {"mailto:someone@example.org", false},
      {"javascript:alert(1)", false},
      {"example.org", false},
      {" https://example.org", false},
      {"httpx://example.org", false},
      {"", false},
  };
  for (const auto& c : cases) {
    opened.clear();
    testing::internal::CaptureStderr();
    bool result = gale::System::openURL(rt::String(c.url));
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, c.opens) << c.url;
    if (c.opens) {
      EXPECT_EQ(opened, std::vector<std::string>{c.url});
      EXPECT_EQ(log, "");
    } else {
      EXPECT_TRUE(opened.empty()) << c.url;
      EXPECT_NE(log.find(std::string("Refused to open \"") + c.url + "\""), std::string::npos) << log;
    }
  }
  EXPECT_FALSE(gale::System::openURL(rt::String()));
}

}  // namespace
