/*
 * Follows touches from stage event to swipe through the engine's touch manager. A begin event
 * lists a touch under its finger's ID, move and end events find it by that ID, and the manager's
 * update advances its state, makes the swipe on release and later moves the object to a pool for
 * reuse. Since pooled objects keep old press data, the fixture empties the pool before a test and
 * clears the swipes after it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/prism/Stage.h"
#include "platform/prism/MouseEvent.h"
#include "platform/prism/TouchEvent.h"
#include "runtime/Reflect.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/input/VxSwipe.h"
#include "vexel/input/touch/VxTouchManager.h"
#include "vexel/support/EngineHarness.h"

using namespace vexel;
using input::VxSwipe;
using input::touch::VxTouch;
using input::touch::VxTouchManager;

namespace {

// The engine's touch manager, fed by stage touch events, with no touches listed or
// pooled; emptied afterwards.
class Touches : public testing::Test {
 protected:
  void SetUp() override {
    vxtest::game();
    t = VxG::touches;
    ASSERT_TRUE(t);
    // Reset moves listed touches into the pool, so it has to come before the pool is emptied. In
    // the other order, touches left by an earlier test could be reused with their old press time
    // and position.
    t->reset();
    t->_inactiveTouches->splice(0, t->_inactiveTouches->length());
  }
  void TearDown() override {
    t->reset();
    vxtest::clearSwipes();
  }
  // Listeners run during the dispatch, so a begun touch can be looked up at once; just pressed and
  // just released are read after an update.
  static void send(const char* type, int32_t id, double x = 0, double y = 0, double pressure = 0.5) {
    VxG::get_stage()->dispatchEvent(rt::make<prism::TouchEvent>(type, true, false, id, x, y, pressure));
  }
  rt::Ref<VxTouchManager> t;
};

}  // namespace

TEST_F(Touches, NothingWithoutEvents) {
  EXPECT_EQ(t->list->length(), 0);
  EXPECT_EQ(t->getFirst(), nullptr);
  EXPECT_EQ(t->getByID(0), nullptr);
  EXPECT_EQ(t->justStarted()->length(), 0);
  send("touchMove", 4, 10, 10);  // moves never create touches
  send("touchEnd", 4);
  EXPECT_EQ(t->list->length(), 0);
  EXPECT_EQ(VxTouchManager::maxTouchPoints, prism::Multitouch::maxTouchPoints);
  EXPECT_EQ(prism::Multitouch::inputMode.text(), "touchPoint");
}

TEST_F(Touches, LifeOfOneFinger) {
  VxG::game->ticks = 100;
  send("touchBegin", 7, 10.9, 20, 0.25);
  auto touch = t->getByID(7);
  ASSERT_TRUE(touch);
  EXPECT_EQ(touch->get_touchPointID(), 7);
  EXPECT_EQ(touch->pressure, 0.25);
  // Press time and position are taken in this update, not when the event arrived, so the clock has
  // to be set before it.
  t->update();
  EXPECT_TRUE(touch->get_justPressed());
  EXPECT_EQ(t->justStarted()->length(), 1);
  EXPECT_EQ(touch->justPressedTimeInTicks, 100);
  EXPECT_EQ(touch->justPressedPosition->x, touch->screenX);
  t->update();
  EXPECT_TRUE(touch->get_pressed());
  EXPECT_FALSE(touch->get_justPressed());
  const int32_t before = touch->_globalScreenX;
  send("touchMove", 7, 500, 20, 0.75);
  EXPECT_GT(touch->_globalScreenX, before);
  EXPECT_EQ(touch->pressure, 0.75);
  VxG::game->ticks = 350;
  send("touchEnd", 7, 900, 900);  // the end event does not move the touch
  EXPECT_GT(touch->_globalScreenX, before);
  t->update();
  EXPECT_TRUE(touch->get_justReleased());
  ASSERT_EQ(VxG::swipes->length(), 1);
  auto swipe = VxG::swipes->get(0).as<VxSwipe>();
  EXPECT_EQ(swipe->ID, 7);
  // The press was at tick 100 and the release at 350: (350 - 100) / 1000 = 0.25 seconds.
  EXPECT_DOUBLE_EQ(swipe->get_duration(), 0.25);
  t->update();
  EXPECT_EQ(t->list->length(), 1);  // released, still listed this step
  // Removal takes three updates after the end event: just released, then released but still
  // listed, then gone from the list and into the pool.
  t->update();
  EXPECT_EQ(t->list->length(), 0);
  EXPECT_EQ(t->getByID(7), nullptr);
  ASSERT_EQ(t->_inactiveTouches->length(), 1);
  send("touchBegin", 9, 1, 1);
  EXPECT_EQ(t->getByID(9), touch);  // the pooled object comes back
  EXPECT_EQ(touch->input->current, 2);
  // A tap within one step is never seen just pressed: its swipe starts where and when
  // the object's previous use was.
  const double startX = touch->justPressedPosition->x;
  send("touchEnd", 9);
  // Drops the first touch's swipe, so that the entry at index 0 below is the tap's.
  vxtest::clearSwipes();
  t->update();
  ASSERT_EQ(VxG::swipes->length(), 1);
  auto tap = VxG::swipes->get(0).as<VxSwipe>();
  EXPECT_EQ(tap->_startTimeInTicks, 100);
  EXPECT_EQ(tap->startPosition->x, startX);
}

TEST_F(Touches, TapBetweenTwoStepsAndTwoFingers) {
  t->_inactiveTouches->splice(0, t->_inactiveTouches->length());  // a new touch object for the tap
  send("touchBegin", 1, 10, 10);
  send("touchEnd", 1);
  t->update();
  auto tap = t->getByID(1);
  EXPECT_TRUE(tap->get_justReleased());
  ASSERT_EQ(VxG::swipes->length(), 1);
  // With the pool empty the tap gets a fresh object, whose press time is still at its starting
  // value of -1 because no update saw it just pressed.
  EXPECT_EQ(VxG::swipes->get(0).as<VxSwipe>()->_startTimeInTicks, -1);  // made for this tap
  t->reset();
  send("touchBegin", 2, 10, 10);
  send("touchBegin", 3, 20, 20);
  send("touchBegin", 3, 30, 30);  // again while held: stays one touch, no second just-pressed step
  t->update();
  t->update();
  EXPECT_TRUE(t->getByID(3)->get_pressed());
  EXPECT_FALSE(t->getByID(3)->get_justPressed());
  ASSERT_EQ(t->list->length(), 2);
  EXPECT_EQ(t->getFirst()->get_touchPointID(), 2);
  send("touchEnd", 2);
  auto into = rt::make<VxTouchManager::TouchArray>();
  // The array handed in already holds finger 3. The query empties it before filling it, so finger
  // 2 alone is left and the caller gets the same array back.
  into->push(t->getByID(3));
  t->update();
  auto released = t->justReleased(into);
  EXPECT_EQ(released, into);
  ASSERT_EQ(released->length(), 1);
  EXPECT_EQ(released->get(0)->get_touchPointID(), 2);
  // Two more updates carry finger 2 through released and out of the list; finger 3, still held,
  // becomes the first.
  t->update();
  t->update();
  ASSERT_EQ(t->list->length(), 1);
  EXPECT_EQ(t->getFirst()->get_touchPointID(), 3);
}

TEST_F(Touches, ResetPoolsEveryTouchWithoutSwipes) {
  send("touchBegin", 5, 10, 10);
  t->update();
  t->onFocus();
  EXPECT_EQ(t->list->length(), 1);
  // Losing focus drops held touches without counting them as released, so no swipe appears.
  // Gaining focus, just above, left the list alone.
  t->onFocusLost();
  EXPECT_EQ(t->list->length(), 0);
  EXPECT_EQ(VxG::swipes->length(), 0);
  // The finger may still be down, but its ID is no longer listed, so its later events find no
  // touch and create none.
  send("touchMove", 5, 40, 40);  // no longer followed
  send("touchEnd", 5);
  t->update();
  EXPECT_EQ(VxG::swipes->length(), 0);
}

TEST_F(Touches, StagePositionsAreTruncatedFirst) {
  // 10.9 becomes 10 and -0.5 becomes 0 before any scaling. Comparing with a touch sent at exactly
  // (10, 0) keeps the test independent of the current scale.
  send("touchBegin", 6, 10.9, -0.5);
  send("touchBegin", 8, 10, 0);
  auto a = t->getByID(6), b = t->getByID(8);
  EXPECT_EQ(a->_globalScreenX, b->_globalScreenX);
  EXPECT_EQ(a->_globalScreenY, b->_globalScreenY);
}

TEST_F(Touches, EachPositionUpdateLeavesANewKitPointInGameCoordinates) {
  send("touchBegin", 3, 30, 40);
  auto touch = t->getByID(3);
  ASSERT_TRUE(touch);
  // Holding the first point keeps it alive, so its address cannot be used again and the inequality
  // below really means a second object.
  auto first = touch->flashPoint;
  ASSERT_TRUE(first);
  double lx, ly;
  // The expected values come from the same stage point converted into the game's own space, so
  // they hold for any placement or scale of the game.
  prism::globalToLocal(*VxG::game, 30, 40, lx, ly);
  EXPECT_EQ(first->x, lx);
  EXPECT_EQ(first->y, ly);
  send("touchMove", 3, 50, 60);
  EXPECT_NE(touch->flashPoint, first);  // replaced, not moved
  prism::globalToLocal(*VxG::game, 50, 60, lx, ly);
  EXPECT_EQ(touch->flashPoint->x, lx);

  const rt::Value self(touch);
  EXPECT_EQ(rt::Reflect::field(self, "flashPoint").as<prism::Point>(), touch->flashPoint);
  auto mine = rt::make<prism::Point>(1, 2);
  rt::Reflect::setField(self, "flashPoint", rt::Value(mine));
  EXPECT_EQ(touch->flashPoint, mine);
  const auto names = rt::Reflect::fields(self);
  // Gives a name's index in the field list, so the checks below fix flashPoint's place between
  // input and justPressedPosition without relying on absolute positions.
  auto at = [&](const char* n) { return std::find(names.begin(), names.end(), rt::String(n)) - names.begin(); };
  EXPECT_EQ(at("flashPoint"), at("input") + 1);
  EXPECT_EQ(at("justPressedPosition"), at("flashPoint") + 1);

  auto spare = rt::make<VxTouch>(0, 0, 99);
  spare->destroy();
  EXPECT_FALSE(spare->flashPoint);
}
