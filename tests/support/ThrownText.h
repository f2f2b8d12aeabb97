#pragma once
// The text of what a call throws, for tests of error messages.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "runtime/Error.h"

namespace vxtest {

inline std::optional<rt::Value> thrownValue(const std::function<void()>& f) {
  try {
    f();
  } catch (const rt::Thrown& t) {
    return t.value();
  }
  return std::nullopt;
}

// The text of any thrown value (the display kit's errors are objects of their own class).
inline std::string thrownValueText(const std::function<void()>& f) {
  const auto v = thrownValue(f);
  return v ? v->toText().text() : "(nothing thrown)";
}

// The text of the String a call throws.
inline std::string thrownText(const std::function<void()>& f) {
  const auto v = thrownValue(f);
  if (!v) return "(nothing thrown)";
  EXPECT_TRUE(v->isString()) << v->toText().text();
  return v->toText().text();
}

}  // namespace vxtest
