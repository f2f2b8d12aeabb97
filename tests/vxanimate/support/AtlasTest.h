#pragma once
// What the atlas tests share: a booted engine whose log lines are captured, and JSON
// written in single quotes for readability.
#include <gtest/gtest.h>

#include <string>

#include "runtime/Json.h"
#include "vexel/VxBoot.h"
#include "vexel/support/LogCapture.h"

namespace vxtest {

class AtlasTest : public testing::Test {
 protected:
  void SetUp() override { vexel::boot(); }
  // JSON with ' for ", so fixtures read without escapes.
  static rt::Value json(std::string text) {
    for (char& c : text)
      if (c == '\'') c = '"';
    return rt::Json::parse(text);
  }
  LogCapture log;
};

}  // namespace vxtest
