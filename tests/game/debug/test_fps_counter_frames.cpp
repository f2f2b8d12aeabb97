#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "runtime/Function.h"
#include "source/debug/FPSCounter.h"
#include "support/Headless.h"
#include "vexel/VxG.h"
#include "vexel/util/VxStringUtil.h"

using debug::FPSCounter;

namespace {

// The kit's clock, the stage's frame rate and the engine's rates are put back afterwards;
// the stage runs at 60 frames a second whatever an earlier test left it at.
class CounterFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    vxtest::app();
    clock_ = vxtest::clock().now();
    update_ = vexel::VxG::updateFramerate;
    draw_ = vexel::VxG::drawFramerate;
    stageRate_ = vxtest::stage().frameRate();
    vxtest::stage().setFrameRate(60);
  }
  void TearDown() override {
    vxtest::clock().set(clock_);
    vexel::VxG::updateFramerate = update_;
    vexel::VxG::drawFramerate = draw_;
    vxtest::stage().setFrameRate(stageRate_);
  }
  // A frame at that many milliseconds after start, deltaTime since the one before.
  static void frameAt(FPSCounter& counter, double ms, int32_t deltaTime) {
    vxtest::clock().set(ms);
    counter.__enterFrame(deltaTime);
  }
  static uint32_t colorOf(FPSCounter& counter) {
    return static_cast<uint32_t>(counter.getTextFormat(0)->color.toInt());
  }
  double clock_ = 0;
  int32_t update_ = 60, draw_ = 60;
  double stageRate_ = 60;
};

}  // namespace

TEST_F(CounterFrames, CountsTheLastSecondsFramesKeepingOneExactlyASecondOld) {
  auto counter = rt::make<FPSCounter>(10, 3, 0xFFFFFF);
  vexel::VxG::updateFramerate = 60;
  vexel::VxG::drawFramerate = 60;
  frameAt(*counter, 5000, 0);
  frameAt(*counter, 6000, 1000);
  EXPECT_EQ(counter->currentFPS, 2);
  frameAt(*counter, 6001, 1);  // the 5000 ms frame is now older than a second
  EXPECT_EQ(counter->currentFPS, 2);
  EXPECT_EQ(counter->deltaTimeout, 1001);
  frameAt(*counter, 6002, 1);  // past a second of frame time: this frame is skipped
  EXPECT_EQ(counter->deltaTimeout, 0);
  EXPECT_EQ(counter->times->length(), 2);
}

TEST_F(CounterFrames, TheCountStopsAtTheUpdateRateAndTurnsRedBelowHalfTheDrawRate) {
  auto counter = rt::make<FPSCounter>(10, 3, 0x123456);
  vexel::VxG::updateFramerate = 60;
  vexel::VxG::drawFramerate = 144;
  for (int i = 0; i < 144; ++i) frameAt(*counter, 1000 + i * (1000.0 / 144), 7);
  EXPECT_EQ(counter->currentFPS, 60);
  EXPECT_EQ(colorOf(*counter), 0xFF0000u);
  vexel::VxG::drawFramerate = 120;
  frameAt(*counter, 1998, 7);
  EXPECT_EQ(colorOf(*counter), 0xFFFFFFu);  // exactly half: white
  vexel::VxG::drawFramerate = 122;
  frameAt(*counter, 1999, 7);
  EXPECT_EQ(colorOf(*counter), 0xFF0000u);
  const std::string text = counter->text.text();
  EXPECT_EQ(text.rfind("FPS: 60\nMemory: ", 0), 0u) << text;
  // The figure moves with every allocation, so the shown one is compared with a fresh
  // read: the same unit, nearly the same number, written in the format's shortest form.
  const std::string memory = text.substr(text.find("Memory: ") + 8);
  const size_t unitAt = memory.find_first_not_of("0123456789.");
  ASSERT_NE(unitAt, std::string::npos) << memory;
  const double shown = std::stod(memory.substr(0, unitAt));
  const std::string unit = memory.substr(unitAt);
  const std::vector<std::string> units = {"Bytes", "kB", "MB", "GB"};
  const auto power = std::find(units.begin(), units.end(), unit) - units.begin();
  ASSERT_LT(power, 4) << memory;
  const double scale = std::pow(1024.0, static_cast<double>(power));
  const double now = counter->get_memoryMegas() / scale;
  EXPECT_NEAR(shown, now, std::max(0.01, now * 0.01)) << memory;
  EXPECT_EQ(memory, vexel::util::VxStringUtil::formatBytes(shown * scale).text());
}

TEST_F(CounterFrames, TheTextRewriteCanBeReplacedByName) {
  auto counter = rt::make<FPSCounter>();
  int calls = 0;
  rt::Reflect::setField(rt::Value(counter), "updateText", rt::closure([&](rt::Args) {
                          ++calls;
                          return rt::Value();
                        }));
  frameAt(*counter, 100, 16);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(counter->text.text(), "FPS: ");
  EXPECT_GT(rt::Reflect::getProperty(rt::Value(counter), "memoryMegas").toFloat(), 0);
}

TEST_F(CounterFrames, TheStageCallsItOncePerFrame) {
  // An earlier test may have moved the clock on without frames; after one frame the
  // counted ones are a frame apart, not a long pause that the counter skips.
  vxtest::runFrames(1);
  auto counter = rt::make<FPSCounter>();
  vxtest::stage().addChild(counter);
  const int before = counter->times->length();
  vxtest::runFrames(3);
  EXPECT_EQ(counter->times->length() - before, 3);
  EXPECT_EQ(counter->text.view().substr(0, 5), "FPS: ");
  vxtest::stage().removeChild(counter);
}
