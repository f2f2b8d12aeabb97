#pragma once
// A class's static function called by name, as a script calls it: a name the class does
// not have fails the test and gives null.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/Reflect.h"

namespace gametest {

inline rt::Value callStatic(const rt::ClassInfo& cls, const char* name, const std::vector<rt::Value>& args) {
  auto fn = rt::Reflect::getStatic(cls, name);
  EXPECT_TRUE(fn) << name;
  return fn ? rt::Reflect::callMethod(rt::Value(), *fn, args) : rt::Value();
}

}  // namespace gametest
