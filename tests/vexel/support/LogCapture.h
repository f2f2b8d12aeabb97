#pragma once
// Collects the engine log's lines while alive; the observer is cleared on the way out so
// a failing test cannot leave it pointing at a dead capture.
#include <algorithm>
#include <string>
#include <vector>

#include "vexel/system/frontEnds/LogFrontEnd.h"

namespace vxtest {

struct LogCapture {
  std::vector<std::string> texts;
  LogCapture() {
    vexel::system::frontEnds::LogFrontEnd::observer = [this](const rt::String& text, const auto&) {
      texts.push_back(text.text());
    };
  }
  ~LogCapture() { vexel::system::frontEnds::LogFrontEnd::observer = nullptr; }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  // Whether any line contains the text.
  bool saw(const std::string& text) const {
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(text) != t.npos; });
  }
};

}  // namespace vxtest
