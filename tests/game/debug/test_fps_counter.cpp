#include <gtest/gtest.h>

#include "runtime/Reflect.h"
#include "source/debug/FPSCounter.h"
#include "vexel/VxG.h"

TEST(FrameRateCounter, ConstructionSetsPlaceFormatAndStartingText) {
  struct Case { const char* how; rt::Ref<debug::FPSCounter> counter; double x, y; int32_t color; };
  const Case cases[] = {
      {"given", rt::make<debug::FPSCounter>(10, 3, 0xFFFFFF), 10, 3, 0xFFFFFF},
      {"by name, defaults",
       rt::Type::createInstance(rt::Type::resolveClass("debug.FPSCounter"), {}).as<debug::FPSCounter>(), 10, 10, 0},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.counter) << c.how;
    const debug::FPSCounter& f = *c.counter;
    EXPECT_EQ(f.x, c.x) << c.how;
    EXPECT_EQ(f.y, c.y) << c.how;
    EXPECT_EQ(f.text.text(), "FPS: ") << c.how;
    EXPECT_EQ(f.defaultTextFormat->font.text(), "_sans") << c.how;
    EXPECT_EQ(f.defaultTextFormat->size, rt::Value(14)) << c.how;
    EXPECT_EQ(f.defaultTextFormat->color, rt::Value(c.color)) << c.how;
    EXPECT_EQ(f.currentFPS, 0) << c.how;
    EXPECT_EQ(f.times->length(), 0) << c.how;
    EXPECT_FALSE(f.selectable) << c.how;
    EXPECT_TRUE(f.multiline) << c.how;
    EXPECT_TRUE(f.visible) << c.how;  // the caller decides
  }
}

// The text shows the figures and the whole of it takes the colour for the rate: white at
// half the draw rate or more, red below; shown again, the same figures read the same.
TEST(FrameRateCounter, TheTextShowsTheRateAndMemoryInTheColourForTheRate) {
  auto counter = rt::make<debug::FPSCounter>(10, 3, 0x000000);
  debug::FPSCounter& f = *counter;
  struct Case { int32_t fps; int32_t color; };
  const int32_t half = static_cast<int32_t>(vexel::VxG::drawFramerate * 0.5);
  for (const Case& c : {Case{half, 0xFFFFFF}, Case{half, 0xFFFFFF}, Case{half - 1, 0xFF0000}, Case{half, 0xFFFFFF}}) {
    f.currentFPS = c.fps;
    f.defaultUpdateText();
    const std::string text = f.text.text();
    const std::string start = "FPS: " + std::to_string(c.fps) + "\nMemory: ";
    EXPECT_EQ(text.substr(0, start.size()), start) << c.fps;
    EXPECT_GT(text.size(), start.size()) << c.fps;
    for (int32_t at : {0, f.text.length() - 1})
      EXPECT_EQ(f.getTextFormat(at)->color, rt::Value(c.color)) << c.fps << " at " << at;
  }
}
