/*
 * Tests a week title row: loading its picture by name, gliding to its place in the list and
 * flashing between two colours. Motion and flashing both advance in update by the elapsed time, so
 * the tests feed it exact fractions of a second and compare with values worked out by hand. The
 * flash also depends on the global frame rate, which the fixture therefore holds at 60.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/support/GameTextTest.h"
#include "game/support/PlayField.h"
#include "runtime/Trace.h"
#include "source/objects/MenuItem.h"

using objects::MenuItem;

namespace {

// Colours are compared as signed 32-bit values; the cast is needed because these literals exceed
// the signed range.
constexpr int32_t kTint = static_cast<int32_t>(0xFF33FFFF);
constexpr int32_t kWhite = static_cast<int32_t>(0xFFFFFFFF);

class MenuItemTest : public gametest::GameTextTest {
 protected:
  void SetUp() override {
    GameTextTest::SetUp();
    framerate_ = vexel::VxG::updateFramerate;
    // A flash phase is elapsed time * 60 * flashes_ps, so another rate would shift every expected
    // phase. The setting is global, hence the saved value that TearDown puts back.
    vexel::VxG::updateFramerate = 60;
  }
  void TearDown() override {
    vexel::VxG::updateFramerate = framerate_;
    GameTextTest::TearDown();
  }
  int32_t framerate_ = 60;
};

}  // namespace

TEST_F(MenuItemTest, ShowsTheWeeksTitle) {
  auto row = rt::make<MenuItem>(10, 20, "week1");
  ASSERT_TRUE(row->graphic);
  EXPECT_GT(row->frameWidth, 100);
  EXPECT_DOUBLE_EQ(row->x, 10);
  EXPECT_EQ(row->color & 0xFFFFFF, 0xFFFFFF);
  // A missing title (the empty name too) leaves the row without a graphic.
  rt::TraceCapture lines;
  for (const char* name : {"", "week9"}) {
    auto missing = rt::make<MenuItem>(0, 0, name);
    EXPECT_FALSE(missing->graphic) << name;
    EXPECT_FALSE(missing->frames) << name;
    // A row without frames must still survive an update.
    missing->update(0.1);
  }
  EXPECT_FALSE(lines.lines().empty());
}

TEST_F(MenuItemTest, RowsGlideToTheirListHeight) {
  // The resting height is 480 + 120 * target: a target of 1 gives 600, and -2 gives 240.
  const struct {
    double target;
    double settles;
  } cases[] = {{0, 480}, {1, 600}, {-2, 240}};
  for (const auto& c : cases) {
    auto row = rt::make<MenuItem>(30, 0, "week1");
    row->targetY = c.target;
    row->update(1.0 / 60);
    // Each step leaves exp(-10.2 / 60), about 0.844, of the distance. For target 0 the first step
    // goes from 0 to about 75.
    EXPECT_NEAR(row->y, c.settles + (0 - c.settles) * std::exp(-10.2 / 60), 1e-9);
    // Ten more seconds, after which the remaining distance is far below the tolerance.
    for (int i = 0; i < 600; ++i) row->update(1.0 / 60);
    EXPECT_NEAR(row->y, c.settles, 1e-6);
    EXPECT_DOUBLE_EQ(row->x, 30);
  }
}

TEST_F(MenuItemTest, FlashesBetweenTheTintAndWhite) {
  auto row = rt::make<MenuItem>(0, 0, "week1");
  rt::Reflect::setProperty(row, "isFlashing", true);
  EXPECT_EQ(row->color, kTint);
  // (1 / 360) * 60 * 6 = 1. Odd phases show white, even ones the tint.
  row->update(1.0 / 360);  // phase 1
  EXPECT_EQ(row->color, kWhite);
  row->update(1.0 / 360);  // phase 2
  EXPECT_EQ(row->color, kTint);
  // Without an argument this switches flashing on, and it restarts the count from 0.
  row->set_isFlashing();
  EXPECT_EQ(row->_flashingElapsed, 0);
  row->update(0.25);  // phase 90
  EXPECT_EQ(row->color, kTint);
  // The colour and the rate by name take effect at the next update.
  rt::Reflect::setField(row, "_flashColor", static_cast<int32_t>(0xFFFF0000));
  rt::Reflect::setField(row, "flashes_ps", 4);
  // Restarting clears the time counted so far, so the phases below begin at 0 again. At 4 flashes,
  // (1 / 240) * 60 * 4 = 1.
  row->set_isFlashing(true);
  row->update(1.0 / 240);  // phase 1
  EXPECT_EQ(row->color, kWhite);
  row->update(1.0 / 240);
  EXPECT_EQ(row->color, static_cast<int32_t>(0xFFFF0000));
  // Switching off restores white at once, without waiting for an update.
  row->set_isFlashing(false);
  EXPECT_EQ(row->color, kWhite);
  row->update(1.0 / 240);
  EXPECT_EQ(row->color, kWhite);
  // A plain write stores only.
  rt::Reflect::setField(row, "isFlashing", true);
  EXPECT_EQ(row->color, kWhite);
}

TEST_F(MenuItemTest, AFlashingRowIsDrawnTinted) {
  writeSolidPng("mods/images/storymenu/plain.png", 100, 40, 0xFFFFFFFF);
  gametest::PlayField field;
  // 480 is the resting height for a target of 0, so the update below does not move the row away
  // from the sampled point.
  auto row = field.add(rt::make<MenuItem>(200, 480, "plain"));
  row->set_isFlashing(true);
  row->update(0.25);  // one update of a quarter second: phase 90
  ASSERT_EQ(row->color, kTint);
  field.show();
  // (250, 500) is the middle of the 100 x 40 picture. The picture is white, so the pixel shows the
  // tint itself.
  vxtest::expectNear(field.pixel(250, 500), vxtest::rgb(0x33FFFF), 8, "tinted");
  row->set_isFlashing(false);
  field.show();
  vxtest::expectNear(field.pixel(250, 500), vxtest::rgb(0xFFFFFF), 8, "white");
}

TEST_F(MenuItemTest, IsMadeByName) {
  auto cls = rt::Type::resolveClass("objects.MenuItem");
  ASSERT_TRUE(cls);
  auto row = rt::Type::createInstance(cls, std::vector<rt::Value>{rt::Value(1), rt::Value(2), rt::Value("week1")}).as<MenuItem>();
  ASSERT_TRUE(row);
  EXPECT_TRUE(row->graphic);
  EXPECT_EQ(row->flashes_ps, 6);
  EXPECT_EQ(row->_flashColor, kTint);
}
