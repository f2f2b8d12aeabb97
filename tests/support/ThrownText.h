#pragma once
// The text of the String a call throws, for tests of error messages.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "runtime/Error.h"

namespace vxtest {

inline std::string thrownText(const std::function<void()>& f) {
  try {
    f();
  } catch (const rt::Thrown& t) {
    EXPECT_TRUE(t.value().isString());
    return t.value().toText().text();
  }
  return "(nothing thrown)";
}

}  // namespace vxtest
