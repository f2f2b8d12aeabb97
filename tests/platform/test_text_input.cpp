/*
 * Checks the on/off state of text input and the clipboard's set, refuse and empty cases; both are
 * reached through static calls, so what one call sets is still there for the next.
 */
#include <gtest/gtest.h>

#include "platform/gale/TextInput.h"
#include "support/Headless.h"

namespace {

using gale::Clipboard;
using gale::TextInput;

TEST(TextInput, IsOffFromTheStartAndOnlyBetweenStartAndStop) {
  vxtest::app();
  EXPECT_FALSE(TextInput::active());
  TextInput::start();
  EXPECT_TRUE(TextInput::active());
  TextInput::setRect({10, 20, 1, 14});
  ASSERT_TRUE(TextInput::rect());
  EXPECT_EQ(*TextInput::rect(), (gale::TextInputRect{10, 20, 1, 14}));
  TextInput::stop();
  EXPECT_FALSE(TextInput::active());
}

TEST(Clipboard, TextGoesInAndComesBackUnlessTheClipboardRefusesIt) {
  vxtest::app();
  ASSERT_TRUE(Clipboard::setText("h\xC3\xA9llo"));
  ASSERT_TRUE(Clipboard::text());
  EXPECT_EQ(Clipboard::text()->text(), "h\xC3\xA9llo");

  // The refused write must leave the old text untouched; refusal is switched off again because the
  // next setText has to succeed.
  Clipboard::setRefusingForTesting(true);
  EXPECT_FALSE(Clipboard::setText("other"));
  Clipboard::setRefusingForTesting(false);
  EXPECT_EQ(Clipboard::text()->text(), "h\xC3\xA9llo");

  // An empty clipboard holds no text at all.
  ASSERT_TRUE(Clipboard::setText(""));
  EXPECT_FALSE(Clipboard::text());
  EXPECT_FALSE(Clipboard::setText(nullptr));
}

}  // namespace
