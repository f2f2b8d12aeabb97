#include <gtest/gtest.h>

#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "runtime/Trace.h"
#include "vexel/VxBoot.h"
#include "vexel/support/LogCapture.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"

namespace {

using vexel::system::frontEnds::LogFrontEnd;

bool anyLineHas(const std::vector<std::string>& lines, const std::string& text) {
  for (const auto& line : lines)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

class LogFrontEndTraces : public testing::Test {
 protected:
  void SetUp() override { vexel::boot(); }  // the log styles
};

// The trace hook is process-wide: a log that took traces over must not leave it
// pointing at itself once it is gone, nor may a copy of its hook reach a freed log.
TEST_F(LogFrontEndTraces, ALogThatGoesHandsTracesBackToTheHookItFound) {
  rt::TraceCapture traces;
  vxtest::LogCapture log;
  rt::TraceHook copied;
  {
    auto front = rt::make<LogFrontEnd>();
    front->set_redirectTraces(true);
    RT_TRACE("while redirected");
    copied = rt::traceHook();
  }
  EXPECT_TRUE(log.saw("while redirected"));
  EXPECT_FALSE(anyLineHas(traces.lines(), "while redirected"));

  RT_TRACE("after the log went");
  copied(rt::Value("through a kept copy"), rt::TracePos{__FILE__, __LINE__, {}});
  EXPECT_TRUE(anyLineHas(traces.lines(), "after the log went"));
  EXPECT_TRUE(anyLineHas(traces.lines(), "through a kept copy"));
  EXPECT_FALSE(log.saw("after the log went"));
  EXPECT_FALSE(log.saw("through a kept copy"));
}

TEST_F(LogFrontEndTraces, TurningTheRedirectOffRestoresTheHook) {
  rt::TraceCapture traces;
  vxtest::LogCapture log;
  auto front = rt::make<LogFrontEnd>();
  front->set_redirectTraces(true);
  front->set_redirectTraces(false);
  RT_TRACE("plain");
  EXPECT_TRUE(anyLineHas(traces.lines(), "plain"));
  EXPECT_FALSE(log.saw("plain"));
}

// By name the hook takes the position record as a script has it: its extra values, when it
// has any, follow the traced value in the one entry.
TEST_F(LogFrontEndTraces, ATraceHandedInByNameIsOneEntryOfTheValueAndItsExtras) {
  vxtest::LogCapture log;
  const rt::Value front(rt::make<LogFrontEnd>());
  auto extras = rt::make<rt::DynArray>();
  extras->push(1);
  extras->push(rt::Value(rt::String("b")));
  auto position = rt::make<rt::Record>();
  position->set("customParams", rt::Value(extras));
  const rt::ValueList traced{rt::Value(rt::String("x")), rt::Value(position)};
  const rt::ValueList alone{rt::Value(rt::String("alone")), rt::Value()};
  rt::Reflect::callNamed(front, "processTraceData", traced);
  rt::Reflect::callNamed(front, "processTraceData", alone);
  EXPECT_EQ(log.texts, (std::vector<std::string>{"x 1 b", "alone"}));
}

}  // namespace
