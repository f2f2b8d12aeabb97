/*
 * Checks how VxObject finds contact between boxes and what separation does to position, velocity
 * and touching flags. The separation tests build pairs with object() and moved(), where the
 * distance from last to the current position is the step's motion, then call static VxObject
 * functions and compare the results. The overlap accepted on an axis is limited by that motion
 * plus SEPARATE_BIAS, a static that a test has to restore after changing it. Other tests cover
 * overlap queries in the world and on screen, groups, and FakeTilemap, which logs calls and
 * collides no tiles.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Reflect.h"
#include "support/ThrownText.h"
#include "vexel/VxCamera.h"
#include "vexel/VxObject.h"
#include "vexel/group/VxGroup.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/tile/VxBaseTilemap.h"

using namespace vexel;
using math::VxPoint;

namespace vxtest {

// A tile map that records what the objects hand to it.
class FakeTilemap : public vexel::tile::VxBaseTilemap {
  RT_CLASS(FakeTilemap, vexel::tile::VxBaseTilemap, "vxtest.FakeTilemap")
 public:
  std::vector<std::string> calls;
  std::vector<rt::Value> callbacks;
  bool overlapsWithCallback(rt::Ref<VxObject> object, rt::Value callback, bool flip, VxPoint position) override {
    calls.push_back(std::string("callback flip=") + (flip ? "true" : "false") +
                    (callback.isFunction() ? " fn" : " none") + (position ? " position" : ""));
    callbacks.push_back(callback);
    return true;
  }
  bool overlaps(rt::Ref<vexel::VxBasic> other, bool inScreenSpace, rt::Ref<vexel::VxCamera>) override {
    calls.push_back("overlaps");
    return true;
  }
  bool overlapsAt(double x, double y, rt::Ref<vexel::VxBasic> other, bool, rt::Ref<vexel::VxCamera>) override {
    calls.push_back("overlapsAt " + rt::Value(x).toText().text() + "," + rt::Value(y).toText().text());
    return true;
  }
};
RT_REGISTER(FakeTilemap)
void FakeTilemap::bind(rt::ClassBuilder<FakeTilemap>& c) { c.constructor<>(); }

}  // namespace vxtest

namespace {

constexpr int32_t LEFT = 0x0001, RIGHT = 0x0010, UP = 0x0100, DOWN = 0x1000, ANY = 0x1111;

rt::Ref<VxObject> object(double x, double y, double w, double h) { return rt::make<VxObject>(x, y, w, h); }

// An object that arrived at (x, y) from (lastX, lastY) during the step.
rt::Ref<VxObject> moved(double lastX, double lastY, double x, double y, double w, double h) {
  auto o = object(x, y, w, h);
  o->last.set(lastX, lastY);
  return o;
}

class ObjectCollision : public ::testing::Test {
 protected:
  void SetUp() override { vxtest::game(); }
};

// Each object takes half of the overlap 0 + 10 - 6 = 4, so a goes back to -2 and b on to 8. Equal
// masses without elasticity share the mean of 10 and 0.
TEST_F(ObjectCollision, TwoMovableObjectsShareTheOverlapAndExchangeVelocity) {
  // object1 moved right by 5 into object2, which rests; the overlap is 4.
  auto a = moved(-5, 0, 0, 0, 10, 10);
  auto b = object(6, 0, 10, 10);
  a->velocity.set(10, 0);
  EXPECT_TRUE(VxObject::separate(a, b));
  EXPECT_DOUBLE_EQ(a->x, -2);
  EXPECT_DOUBLE_EQ(b->x, 8);
  EXPECT_DOUBLE_EQ(a->velocity->x, 5);
  EXPECT_DOUBLE_EQ(b->velocity->x, 5);
  EXPECT_EQ(a->touching, RIGHT);
  EXPECT_EQ(b->touching, LEFT);
  EXPECT_DOUBLE_EQ(a->y, 0);
  EXPECT_DOUBLE_EQ(b->y, 0);
}

// Without elasticity both take total momentum over total mass: 10 * 1 / (1 + 3) = 2.5 in the
// second row. Elasticity acts per object: in the last row a goes halfway from the shared 5 to its
// elastic 0, while b keeps 5.
TEST_F(ObjectCollision, VelocityExchangeByMassAndElasticity) {
  struct Case { double m1, m2, e1, e2, v1out, v2out; } cases[] = {
      {1, 1, 0, 0, 5, 5},
      {1, 3, 0, 0, 2.5, 2.5},
      {1, 1, 1, 1, 0, 10},  // fully elastic: the velocities swap
      {1, 1, 0.5, 0, 2.5, 5},
  };
  for (const auto& c : cases) {
    auto a = moved(-5, 0, 0, 0, 10, 10);
    auto b = object(6, 0, 10, 10);
    a->velocity.set(10, 0);
    a->mass = c.m1;
    b->mass = c.m2;
    a->elasticity = c.e1;
    b->elasticity = c.e2;
    ASSERT_TRUE(VxObject::separateX(a, b));
    EXPECT_DOUBLE_EQ(a->velocity->x, c.v1out) << c.m1 << " " << c.m2 << " " << c.e1;
    EXPECT_DOUBLE_EQ(b->velocity->x, c.v2out) << c.m1 << " " << c.m2 << " " << c.e1;
  }
}

// The movable object takes the whole overlap, 0 - 4 = -4. Its velocity becomes the wall's less its
// own times its elasticity: 0 - 10 * 0.5 = -5.
TEST_F(ObjectCollision, ImmovablePartnerPushesTheOtherBackByTheWholeOverlap) {
  auto a = moved(-5, 0, 0, 0, 10, 10);
  auto wall = object(6, 0, 10, 10);
  wall->set_immovable(true);
  a->velocity.set(10, 0);
  a->elasticity = 0.5;
  EXPECT_TRUE(VxObject::separate(a, wall));
  EXPECT_DOUBLE_EQ(a->x, -4);
  EXPECT_DOUBLE_EQ(a->velocity->x, -5);
  EXPECT_DOUBLE_EQ(wall->x, 6);
  EXPECT_DOUBLE_EQ(wall->velocity->x, 0);

  // With the roles swapped the movable second object is pushed forward.
  auto pusher = moved(-5, 0, 0, 0, 10, 10);
  pusher->set_immovable(true);
  pusher->velocity.set(10, 0);
  auto box = object(6, 0, 10, 10);
  EXPECT_TRUE(VxObject::separateX(pusher, box));
  EXPECT_DOUBLE_EQ(pusher->x, 0);
  EXPECT_DOUBLE_EQ(box->x, 10);
  EXPECT_DOUBLE_EQ(box->velocity->x, 10);
}

// The overlap is a's right edge, 10, less otherX. Exactly 9 still separates; past the limit
// computeOverlapX returns 0, as if the boxes did not meet.
TEST_F(ObjectCollision, OverlapBeyondMotionPlusBiasIsNotSeparated) {
  // Moving 5 in the step allows 5 + 4 = 9 of overlap, no more.
  struct Case { double otherX; double overlap; bool separated; } cases[] = {
      {1, 9, true},
      {0.5, 9.5, false},
      {2, 8, true},
  };
  for (const auto& c : cases) {
    auto a = moved(-5, 0, 0, 0, 10, 10);
    auto b = object(c.otherX, 0, 10, 10);
    EXPECT_DOUBLE_EQ(VxObject::computeOverlapX(a, b), c.separated ? c.overlap : 0) << c.overlap;
    // computeOverlapX sets touching itself, so without this reset the checks after separate could
    // pass on leftovers.
    a->touching = b->touching = 0;
    EXPECT_EQ(VxObject::separate(a, b), c.separated) << c.overlap;
    EXPECT_EQ(a->touching, c.separated ? RIGHT : 0) << c.overlap;
    EXPECT_EQ(b->touching, c.separated ? LEFT : 0) << c.overlap;
    // Without the limit the contact is still flagged.
    a->touching = 0;
    if (!c.separated) {
      EXPECT_DOUBLE_EQ(VxObject::computeOverlapX(a, b, false), c.overlap);
    }
  }
  // A bigger bias is read at each test.
  double saved = VxObject::SEPARATE_BIAS;
  // The limit is now 5 + 5 = 10, so the 9.5 refused above separates. A value left in this static
  // would change later tests; EXPECT_TRUE, unlike ASSERT_TRUE, still reaches the restore when it
  // fails.
  VxObject::SEPARATE_BIAS = 5;
  auto a = moved(-5, 0, 0, 0, 10, 10);
  auto b = object(0.5, 0, 10, 10);
  EXPECT_TRUE(VxObject::separate(a, b));
  VxObject::SEPARATE_BIAS = saved;
}

// The difference between the two motions tells which sides face each other. Equal motions name no
// side, so even a deep overlap stays.
TEST_F(ObjectCollision, NoRelativeMotionOrClosedSideMeansNoSeparation) {
  // Deep overlap, both at rest.
  auto a = object(0, 0, 10, 10);
  auto b = object(2, 2, 10, 10);
  EXPECT_FALSE(VxObject::separate(a, b));
  EXPECT_DOUBLE_EQ(a->x, 0);
  EXPECT_DOUBLE_EQ(b->x, 2);
  EXPECT_EQ(a->touching | b->touching, 0);

  // Both moved the same way.
  auto c = moved(0, 0, 3, 0, 10, 10);
  auto d = moved(5, 0, 8, 0, 10, 10);
  EXPECT_FALSE(VxObject::separate(c, d));

  // object2 does not collide on its left side.
  auto e = moved(-5, 0, 0, 0, 10, 10);
  auto f = object(6, 0, 10, 10);
  // Contact needs both facing sides open, here e's right and f's left; closing one stops the push
  // and the flags of both.
  f->set_allowCollisions(ANY & ~LEFT);
  EXPECT_FALSE(VxObject::separate(e, f));
  EXPECT_DOUBLE_EQ(e->x, 0);
  EXPECT_EQ(e->touching | f->touching, 0);

  // Moving left into an object on the left uses the other pair of sides.
  auto g = moved(15, 0, 10, 0, 10, 10);
  auto h = object(0, 0, 14, 10);
  // The overlap is signed: g's left edge 10 less h's right edge 14 is -4. It is positive when the
  // first object hits with its right side.
  EXPECT_DOUBLE_EQ(VxObject::computeOverlapX(g, h), -4);
  EXPECT_EQ(g->touching, LEFT);
  EXPECT_EQ(h->touching, RIGHT);
}

TEST_F(ObjectCollision, BothImmovableOnlyFlagsContact) {
  auto a = moved(-5, 0, 0, 0, 10, 10);
  auto b = object(6, 0, 10, 10);
  a->set_immovable(true);
  b->set_immovable(true);
  // With neither object able to move, separation gives up before setting flags.
  // updateTouchingFlags measures the same overlap but moves nothing, so it still reports the
  // contact.
  EXPECT_FALSE(VxObject::separateX(a, b));
  EXPECT_FALSE(VxObject::separateY(a, b));
  EXPECT_EQ(a->touching | b->touching, 0);
  EXPECT_TRUE(VxObject::updateTouchingFlags(a, b));
  EXPECT_EQ(a->touching, RIGHT);
  EXPECT_EQ(b->touching, LEFT);
  EXPECT_DOUBLE_EQ(a->x, 0);
}

TEST_F(ObjectCollision, LandingOnAMovingPlatformRidesAlongWithIt) {
  // The platform moved 3 right; the object fell 5 and sinks 2 into its top.
  auto make = [](int32_t dragMode) {
    auto platform = moved(100, 50, 103, 50, 100, 10);
    platform->set_immovable(true);
    auto body = moved(120, 37, 120, 42, 10, 10);
    body->velocity.set(0, 300);
    body->collisionXDrag = dragMode;
    return std::make_pair(body, platform);
  };
  auto [body, platform] = make(CollisionDragMode::DRAG_IF_IMMOVABLE);
  // On x the limit is 3 + 4 = 7 and the overlap 120 - (103 + 100) = -83, so x is refused. On y the
  // body's bottom reached 52 against a top at 50, and that 2 is within 5 + 4.
  EXPECT_TRUE(VxObject::separate(body, platform));  // only y separates
  EXPECT_DOUBLE_EQ(body->y, 40);
  EXPECT_DOUBLE_EQ(body->velocity->y, 0);
  // Separating y also hands on the carrier's x motion: 120 + (103 - 100) = 123.
  EXPECT_DOUBLE_EQ(body->x, 123);
  EXPECT_EQ(body->touching, DOWN);
  EXPECT_EQ(platform->touching, UP);
  EXPECT_DOUBLE_EQ(platform->x, 103);

  auto [still, platform2] = make(CollisionDragMode::DRAG_NEVER);
  EXPECT_TRUE(VxObject::separate(still, platform2));
  EXPECT_DOUBLE_EQ(still->x, 120);
}

TEST_F(ObjectCollision, CollisionDragRules) {
  auto carried = object(0, 0, 1, 1);
  auto carrier = object(0, 0, 1, 1);
  // DRAG_IF_HEAVIER compares strictly with the carried mass of 1: a carrier of 2 drags, an equal
  // one does not, an immovable one does even at 0.5. Unknown modes such as 99 refuse, and so does
  // a carrier that is inactive or does not move, even under DRAG_ALWAYS.
  struct Case { int32_t type; bool immovable; double mass; bool active; bool moves; bool allowed; } cases[] = {
      {CollisionDragMode::DRAG_NEVER, true, 5, true, true, false},
      {CollisionDragMode::DRAG_ALWAYS, false, 1, true, true, true},
      {CollisionDragMode::DRAG_IF_IMMOVABLE, true, 1, true, true, true},
      {CollisionDragMode::DRAG_IF_IMMOVABLE, false, 5, true, true, false},
      {CollisionDragMode::DRAG_IF_HEAVIER, false, 2, true, true, true},
      {CollisionDragMode::DRAG_IF_HEAVIER, false, 1, true, true, false},
      {CollisionDragMode::DRAG_IF_HEAVIER, true, 0.5, true, true, true},
      {99, true, 5, true, true, false},
      {CollisionDragMode::DRAG_ALWAYS, false, 1, false, true, false},
      {CollisionDragMode::DRAG_ALWAYS, false, 1, true, false, false},
  };
  for (const auto& c : cases) {
    carrier->immovable = c.immovable;
    carrier->mass = c.mass;
    carrier->active = c.active;
    carrier->moves = c.moves;
    EXPECT_EQ(VxObject::allowCollisionDrag(c.type, carried, carrier), c.allowed)
        << c.type << " immovable " << c.immovable << " mass " << c.mass;
  }
}

// The overlaps are 4 on x and 10 - 3 = 7 on y, both within 9. After the x push both edges lie at
// 8, and edges that only meet do not overlap.
TEST_F(ObjectCollision, XIsSeparatedBeforeY) {
  // A diagonal hit: x pushes the pair apart first, and y then tests the boxes at their new
  // x, which no longer meet. Tested y first, the pair would have separated on y.
  auto a = moved(-5, -5, 0, 0, 10, 10);
  auto b = object(6, 3, 10, 10);
  EXPECT_TRUE(VxObject::separate(a, b));
  EXPECT_DOUBLE_EQ(a->x, -2);
  EXPECT_DOUBLE_EQ(b->x, 8);
  EXPECT_DOUBLE_EQ(a->y, 0);
  EXPECT_DOUBLE_EQ(b->y, 3);
  EXPECT_EQ(a->touching, RIGHT);
  EXPECT_EQ(b->touching, LEFT);
}

TEST_F(ObjectCollision, WorldOverlapsAreStrictOnEdges) {
  auto a = object(0, 0, 10, 10);
  EXPECT_FALSE(a->overlaps(object(10, 0, 5, 5)));
  EXPECT_TRUE(a->overlaps(object(9.5, 9.5, 5, 5)));
  EXPECT_FALSE(a->overlaps(object(0, -5, 5, 5)));
  EXPECT_TRUE(a->overlapsAt(20, 0, object(25, 5, 1, 1)));
  EXPECT_FALSE(a->overlapsAt(20, 0, object(5, 5, 1, 1)));

  // Left and top edges count as inside, right and bottom ones do not.
  struct PointCase { double x, y; bool inside; } points[] = {
      {0, 0, true}, {5, 5, true}, {10, 5, false}, {5, 10, false}, {-0.001, 5, false}};
  for (const auto& p : points) {
    VxPoint weak = VxPoint::weak(p.x, p.y);
    EXPECT_EQ(a->overlapsPoint(weak), p.inside) << p.x << "," << p.y;
    // overlapsPoint puts a weak point back into the pool itself, so the caller gives it up with
    // the call; one from get stays with the caller.
    EXPECT_TRUE(weak->_inPool);
  }
  VxPoint kept = VxPoint::get(1, 1);
  EXPECT_TRUE(a->overlapsPoint(kept));
  EXPECT_FALSE(kept->_inPool);

  EXPECT_EQ(vxtest::thrownText([&] { a->overlaps(nullptr); }), "Null Object Reference");
  EXPECT_EQ(vxtest::thrownText([&] { a->overlaps(rt::make<VxBasic>()); }), "Null Object Reference");
}

TEST_F(ObjectCollision, GroupOverlapTestsEveryMemberIncludingNonExistingOnes) {
  auto a = object(0, 0, 10, 10);
  auto group = rt::make<group::VxTypedGroup>();
  auto far = object(100, 100, 5, 5);
  auto ghost = object(5, 5, 5, 5);
  group->add(far);
  group->add(ghost);
  // The overlap test does not look at exists, so the ghost at 5,5 still gives a hit.
  ghost->exists = false;
  EXPECT_TRUE(a->overlaps(group));
  group->remove(ghost);  // leaves a null slot, which is skipped
  EXPECT_FALSE(a->overlaps(group));
  EXPECT_FALSE(a->overlapsAt(50, 50, group));
  EXPECT_TRUE(a->overlapsAt(92, 92, group));

  // A group inside a group is searched too.
  auto outer = rt::make<group::VxTypedGroup>();
  outer->add(group);
  EXPECT_TRUE(a->overlapsAt(92, 92, outer));
}

TEST_F(ObjectCollision, ScreenSpaceOverlapsUseScrollFactorsAndCameraScroll) {
  auto cam = rt::make<VxCamera>(0, 0, 100, 100, 1);
  cam->scroll.set(50, 0);
  auto hud = object(0, 0, 10, 10);
  // Factor 0 pins hud to the screen, while world shows at 55 - 50 = 5, so they meet there though
  // 45 apart in the world.
  hud->scrollFactor.set(0, 0);
  auto world = object(55, 0, 10, 10);
  hud->pixelPerfectPosition = world->pixelPerfectPosition = false;
  EXPECT_FALSE(hud->overlaps(world));
  EXPECT_TRUE(hud->overlaps(world, true, cam));
  EXPECT_TRUE(hud->overlapsAt(300, 300, world, true, cam));  // the position takes no part on screen

  // Points on screen lose the camera scroll only.
  EXPECT_TRUE(hud->overlapsPoint(VxPoint::weak(55, 5), true, cam));
  EXPECT_FALSE(hud->overlapsPoint(VxPoint::weak(5, 5), true, cam));
}

TEST_F(ObjectCollision, TouchingQueriesAcrossUpdates) {
  auto a = object(0, 0, 1, 1);
  a->touching = DOWN;
  EXPECT_TRUE(a->isTouching(DOWN));
  EXPECT_FALSE(a->isTouching(0));
  // A script's null direction asks for no side.
  rt::Value none[] = {rt::Value()};
  EXPECT_FALSE(rt::Reflect::callNamed(rt::Value(a), "isTouching", rt::Args(none, 1)).toBool());
  EXPECT_TRUE(a->justTouched(DOWN));
  // update moves touching into wasTouching and clears it. justTouched needs a side set now but not
  // in wasTouching, so it holds only in the first frame of a contact.
  a->update(0);
  EXPECT_FALSE(a->isTouching(DOWN));
  a->touching = DOWN;  // the contact persists
  EXPECT_TRUE(a->isTouching(DOWN));
  EXPECT_FALSE(a->justTouched(DOWN));
}

TEST_F(ObjectCollision, TileMapsTakeOverTheirPairs) {
  auto map = rt::make<vxtest::FakeTilemap>();
  map->setPosition(100, 200);
  map->setSize(50, 50);
  auto a = object(10, 20, 5, 5);
  EXPECT_TRUE(a->overlaps(map));
  // Shifted by the opposite of this object's move to (30, 25).
  EXPECT_TRUE(a->overlapsAt(30, 25, map));
  // flip is true when the map came second in the call, which lets the map hand the callback its
  // arguments in the original order.
  EXPECT_TRUE(VxObject::separateX(a, map));
  EXPECT_TRUE(VxObject::updateTouchingFlagsY(map, a));
  // a's move to (30, 25) is (20, 5), so the map is tested at 100 - 20 = 80 and 200 - 5 = 195.
  std::vector<std::string> expected = {"overlaps", "overlapsAt 80,195", "callback flip=true fn", "callback flip=false fn"};
  EXPECT_EQ(map->calls, expected);
  ASSERT_EQ(map->callbacks.size(), 2u);
  EXPECT_TRUE(map->callbacks[0] == rt::function(&VxObject::separateX));
  EXPECT_TRUE(map->callbacks[1] == rt::function(&VxObject::updateTouchingFlagsY));
  // Both immovable (a tile map is): refused before the tile map is asked.
  a->immovable = true;
  EXPECT_FALSE(VxObject::separateY(a, map));
  EXPECT_EQ(map->calls.size(), 4u);
}

TEST_F(ObjectCollision, SolidAndDragAccessors) {
  auto a = object(0, 0, 1, 1);
  // solid is worked out from allowCollisions: one open side, such as UP, is enough. Setting it
  // true opens all four sides, whatever was open before.
  EXPECT_TRUE(a->get_solid());
  a->set_solid(false);
  EXPECT_EQ(a->allowCollisions, 0);
  EXPECT_FALSE(a->get_solid());
  a->set_allowCollisions(UP);
  EXPECT_TRUE(a->get_solid());
  a->set_solid(true);
  EXPECT_EQ(a->allowCollisions, ANY);

  // collisonXDrag is a Bool view of the integer collisionXDrag. It writes 2 or 0, and DRAG_ALWAYS
  // reads as false, so writing back a value just read would lose that mode.
  EXPECT_TRUE(a->get_collisonXDrag());
  a->collisionXDrag = CollisionDragMode::DRAG_ALWAYS;
  EXPECT_FALSE(a->get_collisonXDrag());
  a->set_collisonXDrag(false);
  EXPECT_EQ(a->collisionXDrag, 0);
  a->set_collisonXDrag(true);
  EXPECT_EQ(a->collisionXDrag, 2);
  EXPECT_TRUE(rt::Reflect::getProperty(rt::Value(a), "collisonXDrag").toBool());
}

}  // namespace
