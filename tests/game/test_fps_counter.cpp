/*
 * Builds one counter with arguments and one by class name without any, and expects the same
 * starting state from both, apart from place and colour.
 */
#include <gtest/gtest.h>

#include "runtime/Reflect.h"
#include "source/debug/FPSCounter.h"

TEST(FrameRateCounter, ConstructionSetsPlaceFormatAndStartingText) {
  // The row made by name shows the defaults: place 10, 10 and colour 0.
  struct Case { const char* how; rt::Ref<debug::FPSCounter> counter; double x, y; int32_t color; };
  const Case cases[] = {
      {"given", rt::make<debug::FPSCounter>(10, 3, 0xFFFFFF), 10, 3, 0xFFFFFF},
      {"by name, defaults",
       rt::Type::createInstance(rt::Type::resolveClass("debug.FPSCounter"), {}).as<debug::FPSCounter>(), 10, 10, 0},
  };
  for (const Case& c : cases) {
    // Stops here on a null counter, because the next line dereferences it.
    ASSERT_TRUE(c.counter) << c.how;
    const debug::FPSCounter& f = *c.counter;
    EXPECT_EQ(f.x, c.x) << c.how;
    EXPECT_EQ(f.y, c.y) << c.how;
    EXPECT_EQ(f.text.text(), "FPS: ") << c.how;
    EXPECT_EQ(f.defaultTextFormat->font.text(), "_sans") << c.how;
    // Size and colour are dynamic values, so the expected numbers are wrapped too.
    EXPECT_EQ(f.defaultTextFormat->size, rt::Value(14)) << c.how;
    EXPECT_EQ(f.defaultTextFormat->color, rt::Value(c.color)) << c.how;
    EXPECT_EQ(f.currentFPS, 0) << c.how;
    EXPECT_EQ(f.times->length(), 0) << c.how;
    EXPECT_FALSE(f.selectable) << c.how;
    EXPECT_TRUE(f.multiline) << c.how;
    EXPECT_TRUE(f.visible) << c.how;  // the caller decides
  }
}
