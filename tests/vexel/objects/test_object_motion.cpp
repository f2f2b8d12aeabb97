/*
 * Checks how a VxObject moves in one update and how its position becomes a screen position, along
 * with construction, pooled points, destruction and access by name. update records last, shifts
 * the touching flags and lets an active path set the velocity before the motion step, so the
 * motion tests set fields, update and compare. RecordingObject overrides the setters to show their
 * order and which writes go through them. The world bounds, the screen size and the main camera's
 * scroll are shared state, so tests that change them save them and put them back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Record.h"
#include "support/ThrownText.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxObject.h"
#include "vexel/path/VxPath.h"
#include "vexel/support/EngineHarness.h"

using namespace vexel;
using math::VxPoint;

namespace vxtest {

// Logs every write that goes through the virtual setters, and whether the motion points
// existed at that moment.
class RecordingObject : public VxObject {
  RT_CLASS(RecordingObject, VxObject, "vxtest.RecordingObject")
 public:
  std::vector<std::string> log;
  double set_x(double v) override { note("x", v); return VxObject::set_x(v); }
  double set_y(double v) override { note("y", v); return VxObject::set_y(v); }
  double set_width(double v) override { note("w", v); return VxObject::set_width(v); }
  double set_height(double v) override { note("h", v); return VxObject::set_height(v); }
  double set_angle(double v) override { note("angle", v); return VxObject::set_angle(v); }
  void initVars() override {
    log.push_back("initVars");
    VxObject::initVars();
  }
  // Reads its width doubled, as sprites compute theirs.
  double get_width() override { return width * 2; }

 private:
  // velocity is null until initVars has made the motion points, which marks the writes made during
  // construction.
  void note(const char* what, double v) {
    log.push_back(std::string(what) + "=" + rt::Value(v).toText().text() + (velocity ? "" : "(no motion yet)"));
  }
};
RT_REGISTER(RecordingObject)
void RecordingObject::bind(rt::ClassBuilder<RecordingObject>& c) {
  c.constructor<double, double, double, double>({{"x", 0}, {"y", 0}, {"width", 0}, {"height", 0}});
}

}  // namespace vxtest

namespace {

using vxtest::RecordingObject;

rt::Ref<VxObject> object(double x = 0, double y = 0, double w = 0, double h = 0) {
  return rt::make<VxObject>(x, y, w, h);
}

rt::Ref<VxCamera> camera(double scrollX = 0, double scrollY = 0) {
  auto cam = rt::make<VxCamera>(0, 0, 100, 80, 1);
  cam->scroll.set(scrollX, scrollY);
  return cam;
}

class ObjectMotion : public ::testing::Test {
 protected:
  void SetUp() override { vxtest::game(); }
};

TEST_F(ObjectMotion, NewObjectDefaultsAndDebugText) {
  bool saved = VxObject::defaultPixelPerfectPosition;
  // The static is read during construction, so it can be put back right after and the object keeps
  // its own copy.
  VxObject::defaultPixelPerfectPosition = false;
  auto o = object(1.5, 2, 16, 16);
  VxObject::defaultPixelPerfectPosition = saved;
  EXPECT_FALSE(o->pixelPerfectPosition);
  EXPECT_TRUE(o->moves);
  EXPECT_EQ(o->vexelType, 1);
  EXPECT_EQ(o->allowCollisions, 0x1111);
  EXPECT_EQ(o->collisionXDrag, 2);
  EXPECT_EQ(o->collisionYDrag, 0);
  EXPECT_DOUBLE_EQ(o->maxVelocity->x, 10000);
  EXPECT_DOUBLE_EQ(o->maxVelocity->y, 10000);
  EXPECT_DOUBLE_EQ(o->scrollFactor->x, 1);
  // last starts at the position, so a new object shows no motion to its first collision test.
  EXPECT_DOUBLE_EQ(o->last->x, 1.5);
  EXPECT_DOUBLE_EQ(o->last->y, 2);
  EXPECT_DOUBLE_EQ(o->mass, 1);
  EXPECT_DOUBLE_EQ(o->health, 1);
  EXPECT_DOUBLE_EQ(o->maxAngular, 10000);
  EXPECT_TRUE(o->pixelPerfectRender.isNull());
  EXPECT_EQ(o->toString().text(), "(x: 1.5 | y: 2 | w: 16 | h: 16 | visible: true | velocity: (x: 0 | y: 0))");
}

// An overriding setter can run before velocity and the other points exist, so it must not rely on
// them. Virtual calls from a C++ base constructor would not reach these overrides, so construction
// has to write the fields after the object is complete.
TEST_F(ObjectMotion, ConstructionWritesThroughSettersBeforeMotionPointsExist) {
  auto o = rt::make<RecordingObject>(3, 4, 5, 6);
  std::vector<std::string> expected = {"x=3(no motion yet)", "y=4(no motion yet)", "w=5(no motion yet)",
                                       "h=6(no motion yet)", "initVars"};
  EXPECT_EQ(o->log, expected);
  // The text form reads the width through the getter.
  EXPECT_EQ(o->toString().text(), "(x: 3 | y: 4 | w: 10 | h: 6 | visible: true | velocity: (x: 0 | y: 0))");
}

struct MotionCase {
  const char* name;
  double velocity, acceleration, drag, max, elapsed;
  double expectedMove, expectedVelocity;
};

// Half of the velocity change is applied before the move and half after, so the distance is the
// mean velocity times elapsed: from 0 to 100 in one second gives 50, and with a maximum of 60 it
// is (0 + 60) / 2 = 30. Drag of 50 on a velocity of 20 stops at 0 and does not turn it back, which
// moves 10.
TEST_F(ObjectMotion, LinearMotionMovesByTheAverageVelocityOnBothAxes) {
  const MotionCase cases[] = {
      {"constant velocity", 100, 0, 0, 10000, 0.5, 50, 100},
      {"acceleration from rest", 0, 100, 0, 10000, 1, 50, 100},
      {"acceleration capped by the maximum", 0, 100, 0, 60, 1, 30, 60},
      {"drag without acceleration", 100, 0, 50, 10000, 1, 75, 50},
      {"drag stops at zero", 20, 0, 50, 10000, 1, 10, 0},
      {"drag ignored while accelerating", 0, 100, 50, 10000, 1, 50, 100},
      {"maximum 0 means no limit", 0, 30000, 0, 0, 1, 15000, 30000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto o = object(10, 20);
    // y gets the mirrored values, so the same rows also check drag towards zero and the cap from
    // the negative side.
    o->velocity.set(c.velocity, -c.velocity);
    o->acceleration.set(c.acceleration, -c.acceleration);
    o->drag.set(c.drag, c.drag);
    o->maxVelocity.set(c.max, c.max);
    o->update(c.elapsed);
    EXPECT_DOUBLE_EQ(o->x, 10 + c.expectedMove);
    EXPECT_DOUBLE_EQ(o->velocity->x, c.expectedVelocity);
    EXPECT_DOUBLE_EQ(o->y, 20 - c.expectedMove);
    EXPECT_DOUBLE_EQ(o->velocity->y, -c.expectedVelocity);
    // last keeps the position from before the move, which collision needs to know the step's
    // motion.
    EXPECT_DOUBLE_EQ(o->last->x, 10);
    EXPECT_DOUBLE_EQ(o->last->y, 20);
  }
}

TEST_F(ObjectMotion, AngleTurnsBeforeThePositionMovesXBeforeY) {
  auto o = rt::make<RecordingObject>();
  o->log.clear();
  o->angularVelocity = 90;
  o->velocity.set(1, 2);
  o->update(1);
  // An override of set_x therefore sees the new angle but still the old y.
  std::vector<std::string> expected = {"angle=90", "x=1", "y=2"};
  EXPECT_EQ(o->log, expected);
  EXPECT_DOUBLE_EQ(o->angularVelocity, 90);

  // Angular drag and maximum follow the same half-step rule.
  auto spin = object();
  spin->angularAcceleration = 100;
  spin->maxAngular = 60;
  spin->update(1);
  // The spin goes from 0 to the cap of 60, so the angle turns by the mean, 30.
  EXPECT_DOUBLE_EQ(spin->angle, 30);
  EXPECT_DOUBLE_EQ(spin->angularVelocity, 60);
}

TEST_F(ObjectMotion, ObjectThatDoesNotMoveStillRecordsLastAndShiftsTouching) {
  auto o = object(5, 6);
  o->set_moves(false);
  // A place other than the constructor's 5 shows that update itself records last, motion or not.
  o->set_x(7);
  o->velocity.set(100, 100);
  o->angularVelocity = 90;
  o->touching = 0x1000;
  o->update(1);
  EXPECT_DOUBLE_EQ(o->x, 7);
  EXPECT_DOUBLE_EQ(o->y, 6);
  EXPECT_DOUBLE_EQ(o->angle, 0);
  EXPECT_DOUBLE_EQ(o->velocity->x, 100);
  EXPECT_DOUBLE_EQ(o->last->x, 7);
  EXPECT_EQ(o->wasTouching, 0x1000);
  EXPECT_EQ(o->touching, 0);
}

TEST_F(ObjectMotion, PathRunsOnlyWhileActiveAndBeforeTheMotionStepOfTheSameFrame) {
  auto path = rt::make<path::VxPath>();
  path->add(1000, 0);
  path->centerMode = path::CenterMode::TOP_LEFT();
  auto o = object();
  EXPECT_EQ(o->set_path(path), path);
  // The path's link back is weak, hence the lock, and set_path has to keep both directions in
  // step.
  EXPECT_EQ(path->object.lock(), o);
  o->update(0.25);
  EXPECT_DOUBLE_EQ(o->velocity->x, 0);
  // Started, the path sets the velocity the same frame's motion step moves by.
  path->start(nullptr, 100);
  // At 100 a second for 0.25 seconds the object moves 25 in this very frame; with the path run
  // after the motion step it would still be at 0.
  o->update(0.25);
  EXPECT_DOUBLE_EQ(o->velocity->x, 100);
  EXPECT_DOUBLE_EQ(o->x, 25);
  path->active = false;
  o->velocity.set(0, 0);
  o->update(0.25);
  EXPECT_DOUBLE_EQ(o->velocity->x, 0);

  // The same path again changes nothing; a new one takes the object from the old one.
  o->set_path(path);
  EXPECT_EQ(path->object.lock(), o);
  auto other = rt::make<path::VxPath>();
  o->set_path(other);
  EXPECT_FALSE(path->object.lock());
  EXPECT_EQ(other->object.lock(), o);
  o->set_path(nullptr);
  EXPECT_FALSE(other->object.lock());
  // By name too; a value that is no path clears it.
  rt::Reflect::setProperty(rt::Value(o), "path", rt::Value(path));
  EXPECT_EQ(o->path, path);
  EXPECT_EQ(path->object.lock(), o);
  rt::Reflect::setProperty(rt::Value(o), "path", rt::Value(rt::make<rt::Record>()));
  EXPECT_FALSE(o->path);
  EXPECT_FALSE(path->object.lock());
}

TEST_F(ObjectMotion, ScreenPositionRoundsTheWorldPositionOnlyThenSubtractsScaledScroll) {
  auto cam = camera(0.5, 3);
  auto o = object(10.7, 20.2);
  o->pixelPerfectPosition = true;
  VxPoint p = o->getScreenPosition(nullptr, cam);
  // 10.7 is cut to 10 before the scroll of 0.5 is taken off; cutting afterwards would give 10
  // instead of 9.5.
  EXPECT_DOUBLE_EQ(p->x, 9.5);
  EXPECT_DOUBLE_EQ(p->y, 17);
  // With no point passed in, the result comes from the pool and the caller has to put it back.
  p.put();

  o->pixelPerfectPosition = false;
  o->scrollFactor.set(0.5, 2);
  p = o->getScreenPosition(o->_point, cam);
  EXPECT_EQ(p, o->_point);
  EXPECT_DOUBLE_EQ(p->x, 10.7 - 0.25);
  EXPECT_DOUBLE_EQ(p->y, 20.2 - 6);

  o->scrollFactor.set(0, 0);
  o->getScreenPosition(o->_point, cam);
  EXPECT_DOUBLE_EQ(o->_point->x, 10.7);
  EXPECT_DOUBLE_EQ(o->_point->y, 20.2);

  // Rounding goes through a 32-bit Int: far values wrap.
  o->pixelPerfectPosition = true;
  // The sum is 2^32 + 5.5; its whole part keeps only 5 in 32 bits.
  o->set_x(4294967296.0 + 5.5);
  o->getScreenPosition(o->_point, cam);
  EXPECT_DOUBLE_EQ(o->_point->x, 5);

  // A callback point sees each step: the world position, the whole one, then the scroll taken off.
  std::vector<double> xs;
  auto watched = rt::make<math::VxCallbackPoint>(rt::closure([&](rt::Args a) {
    xs.push_back(a[0].as<math::VxBasePoint>()->x);
    return rt::Value();
  }));
  o->set_x(10.7);
  o->scrollFactor.set(1, 1);
  o->getScreenPosition(VxPoint(watched), cam);
  // Three writes of two coordinates give six calls, so folding the steps into one would change
  // what a callback sees.
  EXPECT_EQ(xs, (std::vector<double>{10.7, 10.7, 10, 10, 9.5, 9.5}));  // x, then y, after each write
}

TEST_F(ObjectMotion, DefaultFormsUseTheMainCamera) {
  ASSERT_TRUE(VxG::camera);
  auto& scroll = VxG::camera->scroll;
  double sx = scroll->x, sy = scroll->y;
  scroll.set(100, 50);
  auto o = object(130, 60, 10, 10);
  o->pixelPerfectPosition = false;
  VxPoint p = o->getScreenPosition();
  EXPECT_DOUBLE_EQ(p->x, 30);
  EXPECT_DOUBLE_EQ(p->y, 10);
  p.put();
  EXPECT_TRUE(o->isOnScreen());
  o->set_x(90);  // right edge on the view's left edge
  EXPECT_FALSE(o->isOnScreen());
  scroll.set(sx, sy);
}

TEST_F(ObjectMotion, OnScreenUsesTheViewMarginsStrictly) {
  auto cam = camera();
  cam->viewMarginX = 10;
  cam->viewMarginY = 5;
  // -6 + 16 = 10, which equals the margin and does not count as visible; one further gives 11 and
  // does.
  auto o = object(-6, 20, 16, 16);  // right edge exactly on the left margin
  EXPECT_FALSE(o->isOnScreen(cam));
  o->set_x(-5);
  EXPECT_TRUE(o->isOnScreen(cam));
  o->set_x(90);  // left edge on the right margin (100 - 10)
  EXPECT_FALSE(o->isOnScreen(cam));
  o->set_x(50);
  o->set_y(75);  // top edge on the bottom margin (80 - 5)
  EXPECT_FALSE(o->isOnScreen(cam));
  // The screen position is left in the scratch point.
  EXPECT_DOUBLE_EQ(o->_point->y, 75);
}

TEST_F(ObjectMotion, BoundingBoxIsTheScratchRectangleAndNeedsACamera) {
  auto cam = camera(2, 0);
  auto o = object(10.5, 4.5, 8.5, 3.25);
  o->set_pixelPerfectRender(true);
  auto first = o->getBoundingBox(cam);
  o->set_x(30.5);
  auto second = o->getBoundingBox(cam);
  // Both calls return the same rectangle, so the second overwrites the first result; copy it to
  // keep it.
  EXPECT_EQ(first, second);
  EXPECT_EQ(second, o->_rect);
  // 30.5 less the scroll of 2, made whole, is 28; the size is made whole too, 8.5 to 8 and 3.25 to
  // 3.
  EXPECT_DOUBLE_EQ(second->x, 28);
  EXPECT_DOUBLE_EQ(second->width, 8);
  EXPECT_DOUBLE_EQ(second->height, 3);
  EXPECT_EQ(vxtest::thrownText([&] { o->getBoundingBox(nullptr); }), "Null Object Reference");
}

TEST_F(ObjectMotion, PixelPerfectRenderDefersToTheCameraUntilSet) {
  auto cam = camera();
  auto o = object();
  cam->pixelPerfectRender = true;
  EXPECT_TRUE(o->isPixelPerfectRender(cam));
  o->set_pixelPerfectRender(false);
  EXPECT_FALSE(o->isPixelPerfectRender(cam));
  // By name: plain writes store the value as given, property writes go through the setter.
  rt::Reflect::setField(rt::Value(o), "pixelPerfectRender", rt::Value());
  // A plain write of null brings back deferring to the camera. Through the setter null becomes
  // false, which overrides the camera, so the two are not interchangeable.
  EXPECT_TRUE(o->pixelPerfectRender.isNull());
  rt::Reflect::setProperty(rt::Value(o), "pixelPerfectRender", rt::Value());
  EXPECT_TRUE(o->pixelPerfectRender.isBool());
  EXPECT_FALSE(o->isPixelPerfectRender(cam));
}

TEST_F(ObjectMotion, WorldBoundsAndCentring) {
  auto savedBounds = VxG::worldBounds->toString();
  double bx = VxG::worldBounds->x, by = VxG::worldBounds->y, bw = VxG::worldBounds->width, bh = VxG::worldBounds->height;
  int32_t savedW = VxG::width, savedH = VxG::height;
  VxG::worldBounds->set(-10, -10, 1300, 740);
  VxG::width = 1280;
  VxG::height = 720;

  auto o = object(-20, 0, 10, 10);  // right edge on the bounds' left edge
  EXPECT_FALSE(o->inWorldBounds());
  o->set_x(-19);
  EXPECT_TRUE(o->inWorldBounds());

  auto c = object(0, 7, 100, 20);
  EXPECT_EQ(c->screenCenter(0x01), c);
  // (1280 - 100) / 2 = 590 on x, and (720 - 20) / 2 = 350 on y below. 0x01 selects x and 0x10
  // selects y; an axis not selected keeps its value.
  EXPECT_DOUBLE_EQ(c->x, 590);
  EXPECT_DOUBLE_EQ(c->y, 7);
  c->screenCenter(0x10);
  EXPECT_DOUBLE_EQ(c->y, 350);
  c->set_x(0);
  c->screenCenter(0x100);  // not an axis set: nothing changes
  EXPECT_DOUBLE_EQ(c->x, 0);
  c->screenCenter();
  EXPECT_DOUBLE_EQ(c->x, 590);

  VxG::worldBounds->set(bx, by, bw, bh);
  VxG::width = savedW;
  VxG::height = savedH;
  EXPECT_EQ(VxG::worldBounds->toString(), savedBounds);
}

// Health starts at 1 and damage is subtracted: 1 leaves 0 and kills, 0.999 does not, and -1 heals.
// Killing clears alive and exists together.
TEST_F(ObjectMotion, HurtKillsAtZeroHealth) {
  struct Case { double damage; bool alive; } cases[] = {{1, false}, {0.999, true}, {2, false}, {-1, true}};
  for (const auto& c : cases) {
    auto o = object();
    o->hurt(c.damage);
    EXPECT_EQ(o->alive, c.alive) << c.damage;
    EXPECT_EQ(o->exists, c.alive) << c.damage;
  }
}

TEST_F(ObjectMotion, ResetRevivesAtTheNewPositionWithClearedMotion) {
  auto o = object(1, 2);
  o->velocity.set(3, 4);
  o->acceleration.set(5, 6);
  o->touching = o->wasTouching = 0x1111;
  o->kill();
  o->reset(5, 6);
  EXPECT_DOUBLE_EQ(o->x, 5);
  EXPECT_DOUBLE_EQ(o->y, 6);
  // last moves along with the position, so the jump is not taken for motion by the next collision
  // test.
  EXPECT_DOUBLE_EQ(o->last->x, 5);
  EXPECT_DOUBLE_EQ(o->last->y, 6);
  EXPECT_DOUBLE_EQ(o->velocity->x, 0);
  EXPECT_DOUBLE_EQ(o->velocity->y, 0);
  // reset clears velocity but leaves acceleration, so the object speeds up again at the next
  // update.
  EXPECT_DOUBLE_EQ(o->acceleration->x, 5);
  EXPECT_EQ(o->touching, 0);
  EXPECT_EQ(o->wasTouching, 0);
  EXPECT_TRUE(o->alive);
  EXPECT_TRUE(o->exists);
}

TEST_F(ObjectMotion, HelpersFillTheGivenResultOrANewOne) {
  auto o = object(10, 20, 30, 40);
  VxPoint given = VxPoint::get(0, 0);
  EXPECT_EQ(o->getMidpoint(given), given);
  EXPECT_DOUBLE_EQ(given->x, 25);
  EXPECT_DOUBLE_EQ(given->y, 40);
  VxPoint fresh = o->getPosition();
  EXPECT_DOUBLE_EQ(fresh->x, 10);
  EXPECT_FALSE(fresh->_inPool);
  auto hit = o->getHitbox();
  EXPECT_EQ(hit->toString().text(), "(x: 10 | y: 20 | w: 30 | h: 40)");
  o->set_angle(90);
  auto rotated = o->getRotatedBounds();
  // Turned by 90 degrees about its top left corner, the 30 by 40 box covers 40 to the left of x
  // 10: 10 - 40 = -30, with width and height swapped. The tolerance allows for rounding in the
  // rotation.
  EXPECT_NEAR(rotated->x, -30, 1e-9);
  EXPECT_NEAR(rotated->width, 40, 1e-9);
  EXPECT_NEAR(rotated->height, 30, 1e-9);
}

TEST_F(ObjectMotion, DestroyPutsPointsBackAndLaterUseFails) {
  auto o = object();
  // These references are taken first because destroy clears the fields, after which the pooled
  // objects could no longer be reached through o.
  VxPoint v = o->velocity;
  auto r = o->_rect;
  o->destroy();
  EXPECT_TRUE(v->_inPool);
  EXPECT_TRUE(r->_inPool);
  EXPECT_FALSE(o->velocity);
  EXPECT_FALSE(o->last);
  EXPECT_FALSE(o->_rect);
  EXPECT_FALSE(o->exists);
  o->destroy();  // a second destroy finds nothing to put back
  EXPECT_EQ(vxtest::thrownText([&] { o->update(1); }), "Null Object Reference");
}

TEST_F(ObjectMotion, ByNameConstructionFieldsAndAccessors) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("vexel.VxObject");
  ASSERT_NE(cls, nullptr);
  const rt::Value args[] = {rt::Value(1), rt::Value(), rt::Value(3)};
  auto o = rt::Type::createInstance(cls, rt::Args(args, 3)).as<VxObject>();
  ASSERT_TRUE(o);
  EXPECT_DOUBLE_EQ(o->x, 1);
  EXPECT_DOUBLE_EQ(o->y, 0);
  EXPECT_DOUBLE_EQ(o->width, 3);
  // No constructor or initVars runs here, so the points are null and moves is false, unlike the
  // true it otherwise starts with.
  auto empty = rt::Type::createEmptyInstance(cls).as<VxObject>();
  EXPECT_FALSE(empty->velocity);
  EXPECT_FALSE(empty->moves);

  auto names = rt::Type::getInstanceFields(cls);
  // The loop below reads twelve names, so a shorter list must stop the test here.
  ASSERT_GE(names.size(), 12u);
  std::vector<std::string> head;
  for (size_t i = 0; i < 12; ++i) head.push_back(names[i].text());
  std::vector<std::string> expected = {"x", "y", "width", "height", "pixelPerfectRender", "pixelPerfectPosition",
                                       "angle", "moves", "immovable", "solid", "scrollFactor", "velocity"};
  EXPECT_EQ(head, expected);

  // width reads the field plainly and the getter as a property.
  auto rec = rt::make<RecordingObject>(0, 0, 4, 4);
  // field reads the stored 4; getProperty calls the override, which doubles it to 8.
  EXPECT_DOUBLE_EQ(rt::Reflect::field(rt::Value(rec), "width").toFloat(), 4);
  EXPECT_DOUBLE_EQ(rt::Reflect::getProperty(rt::Value(rec), "width").toFloat(), 8);
  rec->log.clear();
  rt::Reflect::setProperty(rt::Value(rec), "x", rt::Value(9));
  rt::Reflect::setField(rt::Value(rec), "y", rt::Value(9));
  // y is missing because setField stores it without calling set_y, though the value did arrive.
  EXPECT_EQ(rec->log, std::vector<std::string>{"x=9"});
  EXPECT_DOUBLE_EQ(rec->y, 9);

  // solid exists only as a property.
  EXPECT_TRUE(rt::Reflect::field(rt::Value(o), "solid").isNull());
  rt::Reflect::setProperty(rt::Value(o), "solid", rt::Value(false));
  EXPECT_EQ(o->allowCollisions, 0);
  EXPECT_FALSE(rt::Reflect::getProperty(rt::Value(o), "solid").toBool());

  // pixelPerfectRender: the setter takes a Bool (null counts as false); a plain write
  // stores the value as it is, null included.
  rt::Reflect::setProperty(rt::Value(o), "pixelPerfectRender", rt::Value());
  EXPECT_EQ(o->pixelPerfectRender, rt::Value(false));
  rt::Reflect::setField(rt::Value(o), "pixelPerfectRender", rt::Value());
  EXPECT_TRUE(o->pixelPerfectRender.isNull());

  auto separate = rt::Reflect::getStatic(*cls, "separate");
  ASSERT_TRUE(separate.has_value());
  EXPECT_TRUE(separate->isFunction());
  // This holds only while every test that changes the static puts it back.
  EXPECT_DOUBLE_EQ(rt::Reflect::getStatic(*cls, "SEPARATE_BIAS")->toFloat(), 4);
}

}  // namespace
