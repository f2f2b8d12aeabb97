#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "support/AllocationCount.h"
#include "vexel/VxObject.h"
#include "vexel/VxSprite.h"
#include "vexel/group/VxSpriteGroup.h"
#include "vexel/path/VxPath.h"
#include "vexel/support/EngineHarness.h"

using namespace vexel;
using math::VxPoint;
using path::CenterMode;
using path::VxPath;

namespace {

class PathFollowing : public testing::Test {
 protected:
  void SetUp() override { vxtest::game(); }

  // A path over the nodes, attached to an object of the given size at (x, y).
  rt::Ref<VxPath> attach(rt::Ref<VxObject> o, std::vector<std::pair<double, double>> nodes) {
    auto p = rt::make<VxPath>();
    for (auto [x, y] : nodes) p->add(x, y);
    o->set_path(p);
    return p;
  }
  static rt::Ref<VxObject> object(double x = 0, double y = 0, double w = 0, double h = 0) {
    return rt::make<VxObject>(x, y, w, h);
  }
  // Counts the completion calls of a path.
  static rt::Value counter(int& calls) {
    return rt::closure([&calls](rt::Args) {
      ++calls;
      return rt::Value();
    });
  }
};

TEST_F(PathFollowing, AnObjectTravelsAtItsSpeedIsSnappedOntoTheEndNodeAndStops) {
  auto o = object(0, 0, 10, 10);
  auto p = attach(o, {{5, 5}, {105, 5}});
  int completions = 0;
  p->onComplete = counter(completions);
  p->start(nullptr, 100);
  const double expected[] = {50, 100, 100};
  for (double x : expected) {
    o->update(0.5);
    EXPECT_DOUBLE_EQ(o->x, x);
    EXPECT_DOUBLE_EQ(o->y, 0);
  }
  EXPECT_TRUE(p->finished);
  EXPECT_FALSE(p->active);
  EXPECT_EQ(completions, 1);
  EXPECT_DOUBLE_EQ(o->velocity->x, 0);
  EXPECT_DOUBLE_EQ(o->velocity->y, 0);
  // Inactive now, the path leaves the object alone.
  o->velocity.set(3, 0);
  o->update(0.5);
  EXPECT_DOUBLE_EQ(o->velocity->x, 3);
}

// With the motion off and a speed that reaches every node within one frame, each update
// snaps the object onto the node it headed for: its x tells which node it is on.
TEST_F(PathFollowing, TravelModesVisitTheNodesInTheirOrderAndReportEachEndOrTurn) {
  struct Case {
    int32_t mode;
    std::vector<double> visits;
    int completions;
    bool finished;
  };
  const Case cases[] = {
      {VxPath::FORWARD, {0, 100, 200, 200}, 1, true},
      {VxPath::BACKWARD, {200, 100, 0, 0}, 1, true},
      {VxPath::LOOP_FORWARD, {0, 100, 200, 0, 100, 200, 0}, 2, false},
      {VxPath::LOOP_BACKWARD, {200, 100, 0, 200, 100, 0, 200}, 2, false},
      {VxPath::YOYO, {0, 100, 200, 100, 0, 100, 200}, 3, false},
      {7, {0, 100, 200, 200}, 1, true},  // no mode of its own: forward
  };
  for (const Case& c : cases) {
    auto o = object();
    o->set_moves(false);
    auto p = attach(o, {{0, 0}, {100, 0}, {200, 0}});
    p->centerMode = CenterMode::TOP_LEFT();
    int completions = 0;
    p->onComplete = counter(completions);
    p->start(nullptr, 1000, c.mode);
    std::vector<double> seen;
    for (size_t i = 0; i < c.visits.size(); ++i) {
      o->update(0.5);
      seen.push_back(o->x);
    }
    EXPECT_EQ(seen, c.visits) << c.mode;
    EXPECT_EQ(completions, c.completions) << c.mode;
    EXPECT_EQ(p->finished, c.finished) << c.mode;
    EXPECT_EQ(p->active, !c.finished) << c.mode;
  }
}

TEST_F(PathFollowing, OneNodePathsEndOrTurnAtOnce) {
  auto o = object(40, 40, 10, 10);
  auto p = attach(o, {{0, 0}});
  int completions = 0;
  p->onComplete = counter(completions);
  p->start(nullptr, 100);
  o->velocity.set(7, 7);
  o->update(1);  // 40 pixels away: the node is reached within the frame's 100
  EXPECT_DOUBLE_EQ(o->x, -5);
  EXPECT_DOUBLE_EQ(o->y, -5);
  EXPECT_DOUBLE_EQ(o->velocity->x, 0);
  EXPECT_DOUBLE_EQ(o->velocity->y, 0);
  EXPECT_TRUE(p->finished);
  EXPECT_FALSE(p->active);
  EXPECT_EQ(completions, 1);

  auto still = object();
  auto yoyo = attach(still, {{0, 0}});
  int turns = 0;
  yoyo->onComplete = counter(turns);
  yoyo->start(nullptr, 100, VxPath::YOYO);
  for (int i = 0; i < 3; ++i) still->update(0.1);
  EXPECT_EQ(turns, 3);
  EXPECT_EQ(yoyo->nodeIndex, 0);
  EXPECT_TRUE(yoyo->active);
}

TEST_F(PathFollowing, AxesChooseWhatIsTestedSnappedAndDriven) {
  // Along x only: y is neither snapped nor driven, its velocity stays as it was.
  auto o = object(0, 0, 10, 10);
  o->set_moves(false);
  auto p = attach(o, {{5, 50}, {100, 80}});
  p->axes = util::VxAxes::X;
  p->start(nullptr, 10);
  o->velocity.set(0, 33);
  o->update(1);
  EXPECT_DOUBLE_EQ(o->x, 0);  // snapped: 5 less half the width
  EXPECT_DOUBLE_EQ(o->y, 0);
  EXPECT_DOUBLE_EQ(o->velocity->x, 10);
  EXPECT_DOUBLE_EQ(o->velocity->y, 33);
  EXPECT_EQ(p->nodeIndex, 1);

  // Along y only, but level with the node (and not reaching it in a frame of no time):
  // the horizontal rule drives x and zeroes y.
  auto level = object(0, 0, 10, 10);
  level->set_moves(false);
  auto q = attach(level, {{50, 5}});
  q->axes = util::VxAxes::Y;
  q->start(nullptr, 10);
  level->velocity.set(0, 4);
  level->update(0);
  EXPECT_DOUBLE_EQ(level->velocity->x, 10);
  EXPECT_DOUBLE_EQ(level->velocity->y, 0);

  // No axes: the object moves in both but is never placed on a node.
  auto free = object(0, 0, 10, 10);
  auto r = attach(free, {{8, 9}, {300, 300}});
  r->axes = util::VxAxes::NONE;
  r->start(nullptr, 100);
  free->update(0.1);
  EXPECT_EQ(r->nodeIndex, 1);
  // Heading from the centre (5, 5) for (300, 300), unsnapped.
  EXPECT_NEAR(free->x, std::sqrt(0.5) * 10, 1e-9);
  EXPECT_NEAR(free->y, std::sqrt(0.5) * 10, 1e-9);
}

TEST_F(PathFollowing, VelocityAndAngleFollowTheDirectionOfTravel) {
  struct Case {
    double nx, ny, vx, vy, angle;
  };
  const double d = std::sqrt(0.5) * 20;
  const Case cases[] = {
      {-100, 0, -20, 0, 180}, {100, 0, 20, 0, 0},  {0, -100, 0, -20, -90},
      {0, 100, 0, 20, 90},    {100, 100, d, d, 45}, {-100, 100, -d, d, 135},
  };
  for (const Case& c : cases) {
    auto o = object();
    o->set_moves(false);
    auto p = attach(o, {{c.nx, c.ny}});
    p->centerMode = CenterMode::TOP_LEFT();
    p->angleOffset = 10;
    p->start(nullptr, 20, VxPath::FORWARD, true);
    o->angularVelocity = 5;
    o->angularAcceleration = 6;
    o->update(0.1);
    EXPECT_NEAR(o->velocity->x, c.vx, 1e-9) << c.nx << "," << c.ny;
    EXPECT_NEAR(o->velocity->y, c.vy, 1e-9) << c.nx << "," << c.ny;
    EXPECT_NEAR(p->angle, c.angle, 1e-9) << c.nx << "," << c.ny;
    EXPECT_NEAR(o->angle, c.angle + 10, 1e-9);
    EXPECT_EQ(o->angularVelocity, 0);
    EXPECT_EQ(o->angularAcceleration, 0);
  }
}

TEST_F(PathFollowing, ReferencePointsOfTheCentreModes) {
  auto sprite = rt::make<VxSprite>(10, 20);
  sprite->makeGraphic(8, 6, -1);
  sprite->origin.set(1, 2);
  auto plain = object(10, 20, 8, 6);
  auto offset = VxPoint::get(3, -4);
  struct Case {
    rt::Ref<VxObject> target;
    CenterMode mode;
    double x, y;
  };
  const Case cases[] = {
      {sprite, CenterMode::TOP_LEFT(), 10, 20}, {sprite, CenterMode::CENTER(), 14, 23},
      {sprite, CenterMode::ORIGIN(), 11, 22},   {plain, CenterMode::ORIGIN(), 10, 20},
      {plain, CenterMode::CUSTOM(offset), 13, 16},
  };
  for (const Case& c : cases) {
    auto p = rt::make<VxPath>();
    c.target->set_path(p);
    p->centerMode = c.mode;
    VxPoint r = p->computeCenter(VxPoint::get());
    EXPECT_DOUBLE_EQ(r->x, c.x);
    EXPECT_DOUBLE_EQ(r->y, c.y);
    // Snapping onto a node puts the reference point there.
    p->add(100, 200);
    p->setNode(0);
    r = p->computeCenter(r);
    EXPECT_DOUBLE_EQ(r->x, 100);
    EXPECT_DOUBLE_EQ(r->y, 200);
    r.put();
    c.target->set_path(nullptr);
    c.target->setPosition(10, 20);
  }
}

TEST_F(PathFollowing, ZeroSpeedNeitherAdvancesNorTouchesTheVelocity) {
  auto o = object();
  auto p = attach(o, {{0, 0}, {50, 0}});
  p->start(nullptr, 0);
  o->velocity.set(1, 2);
  for (int i = 0; i < 3; ++i) o->update(1);
  EXPECT_EQ(p->nodeIndex, 0);
  EXPECT_TRUE(p->active);
  EXPECT_DOUBLE_EQ(o->velocity->x, 1);
  EXPECT_DOUBLE_EQ(o->velocity->y, 2);
}

TEST_F(PathFollowing, SettingUpStoresWhatItIsGivenAndKeepsTheCallersListWhenAsked) {
  auto p = rt::make<VxPath>();
  EXPECT_EQ(p->setProperties(-50, VxPath::YOYO, true), p);
  EXPECT_EQ(p->speed, 50);
  EXPECT_EQ(p->_mode, VxPath::YOYO);
  EXPECT_TRUE(p->autoRotate);

  // An empty start keeps the path as it was; a started path heads for its first node.
  p->start();
  EXPECT_FALSE(p->active);
  auto mine = rt::make<rt::Array<VxPoint>>();
  mine->push(VxPoint::get(1, 1));
  p->start(mine, 10, VxPath::FORWARD, false, true);
  EXPECT_EQ(p->get_nodes(), mine);
  mine->push(VxPoint::get(2, 2));
  EXPECT_EQ(p->get_nodes()->length(), 2);
  EXPECT_TRUE(p->active && p->_firstUpdate);
  // Copied, the list is the path's own but the points are the caller's.
  p->start(mine);
  EXPECT_NE(p->get_nodes(), mine);
  EXPECT_EQ(p->get_nodes()->get(1), mine->get(1));
  p->start(mine, 10, VxPath::LOOP_BACKWARD);
  EXPECT_EQ(p->nodeIndex, 1);
  EXPECT_EQ(p->_inc, -1);
  // A null list by name is ignored.
  rt::Reflect::setProperty(rt::Value(p), "nodes", rt::Value());
  EXPECT_EQ(p->get_nodes()->length(), 2);

  p->centerMode = CenterMode::ORIGIN();
  EXPECT_FALSE(p->get_autoCenter());
  p->reset();
  EXPECT_TRUE(p->get_autoCenter());
  rt::Reflect::setProperty(rt::Value(p), "autoCenter", rt::Value(false));
  EXPECT_EQ(p->centerMode.kind, CenterMode::Kind::TOP_LEFT);
  p->destroy();
}

TEST_F(PathFollowing, NodesAreAddedRemovedAndReadAtTheirPlaces) {
  auto p = rt::make<VxPath>();
  EXPECT_FALSE(p->head());
  EXPECT_FALSE(p->tail());
  EXPECT_FALSE(p->removeAt(0));
  EXPECT_FALSE(p->remove(VxPoint::get()));
  p->add(1, 0).get()->add(2, 0);
  p->addAt(0, 0, 0);
  p->addAt(9, 0, 99);  // past the end: appended
  p->addAt(-1, 0, -1);  // ignored
  auto mine = VxPoint::get(5, 0);
  p->addPointAt(mine, 2, true);
  p->addPoint(mine);  // a copy
  auto xs = [&] {
    std::vector<double> out;
    for (const VxPoint& n : p->get_nodes()->items()) out.push_back(n->x);
    return out;
  };
  EXPECT_EQ(xs(), (std::vector<double>{0, 1, 5, 2, 9, 5}));
  EXPECT_EQ(p->get_nodes()->get(2), mine);
  EXPECT_NE(p->get_nodes()->get(5), mine);
  EXPECT_EQ(p->head()->x, 0);
  EXPECT_EQ(p->tail()->x, 5);

  // Removal by identity, then by index: past the end and at the end take the last,
  // negative counts from the end and is clamped to the first.
  EXPECT_EQ(p->remove(mine), mine);
  EXPECT_FALSE(p->remove(VxPoint::get(5, 0)));
  EXPECT_EQ(p->removeAt(40)->x, 5);
  EXPECT_EQ(p->removeAt(3)->x, 9);
  EXPECT_EQ(p->removeAt(-1)->x, 2);
  EXPECT_EQ(p->removeAt(-10)->x, 0);
  EXPECT_EQ(xs(), (std::vector<double>{1}));
}

TEST_F(PathFollowing, SetNodePlacesTheObjectAndHeadsForTheNextOrEndsOnTheLast) {
  auto o = object(0, 0, 2, 2);
  auto p = attach(o, {{10, 10}, {20, 20}, {30, 30}});
  p->start(nullptr, 5);
  p->setNode(-3);
  EXPECT_DOUBLE_EQ(o->x, 9);
  EXPECT_EQ(p->nodeIndex, 1);
  p->setNode(99);
  EXPECT_DOUBLE_EQ(o->x, 29);
  EXPECT_TRUE(p->finished);
  EXPECT_EQ(p->nodeIndex, 2);
}

TEST_F(PathFollowing, ForcedImmovabilityHoldsWhileThePathRunsAndIsGivenBack) {
  auto o = object();
  o->set_moves(false);
  auto p = attach(o, {{0, 0}, {100, 0}, {200, 0}});
  p->set_immovable(true);
  EXPECT_FALSE(o->immovable);  // before the first update only the path's flag
  p->start(nullptr, 150);
  o->update(0.1);
  EXPECT_TRUE(o->immovable);
  EXPECT_TRUE(p->_wasObjectImmovable == rt::Value(false));
  // Changed while running (here by name, as a script does), it acts on the object at once.
  rt::Reflect::setProperty(rt::Value(p), "immovable", rt::Value(false));
  EXPECT_FALSE(o->immovable);
  EXPECT_TRUE(p->_wasObjectImmovable.isNull());
  p->set_immovable(true);
  EXPECT_TRUE(o->immovable);
  for (int i = 0; i < 3; ++i) o->update(1);
  EXPECT_TRUE(p->finished);
  EXPECT_FALSE(o->immovable);
  // Restarted, the object's own value is taken again at the first update.
  o->set_immovable(true);
  p->restart();
  o->update(0.1);
  p->cancel();
  EXPECT_TRUE(o->immovable);
  EXPECT_TRUE(p->_wasObjectImmovable.isNull());
}

TEST_F(PathFollowing, WeakNodesAndOffsetsGoBackToThePoolAfterTheirFirstUse) {
  auto o = object();
  o->set_moves(false);
  VxPoint node = VxPoint::weak(0, 0);
  auto p = rt::make<VxPath>();
  p->addPoint(node, true);
  p->add(500, 0);
  o->set_path(p);
  p->centerMode = CenterMode::TOP_LEFT();
  p->start(nullptr, 10);
  // A frame of no time reaches nothing; the object stands on its target, which the test
  // of equality meets.
  o->update(0);
  EXPECT_TRUE(node->_inPool);
  EXPECT_EQ(p->nodeIndex, 0);

  VxPoint offset = VxPoint::weak(1, 1);
  p->centerMode = CenterMode::CUSTOM(offset);
  p->computeCenter(VxPoint::get());
  EXPECT_TRUE(offset->_inPool);
}

TEST_F(PathFollowing, DestroyPutsEveryNodeBackIntoThePoolTheCallersToo) {
  auto mine = rt::make<rt::Array<VxPoint>>();
  mine->push(VxPoint::get(1, 2));
  mine->push(VxPoint::get(3, 4));
  auto p = rt::make<VxPath>();
  auto o = object();
  o->set_path(p);
  p->onComplete = rt::closure([](rt::Args) { return rt::Value(); });
  p->start(mine, 10, VxPath::FORWARD, false, true);
  VxPoint first = mine->get(0);
  p->destroy();
  EXPECT_TRUE(first->_inPool);
  EXPECT_EQ(mine->length(), 0);
  EXPECT_FALSE(p->_nodes);
  EXPECT_FALSE(p->object.lock());
  EXPECT_TRUE(p->onComplete.isNull());
}

// A completion that destroys the path, and the object with it, in each mode: the step that
// called it ends there.
TEST_F(PathFollowing, ACompletionThatDestroysThePathAndItsObjectEndsTheStep) {
  for (int32_t mode : {VxPath::FORWARD, VxPath::BACKWARD, VxPath::LOOP_FORWARD, VxPath::LOOP_BACKWARD, VxPath::YOYO}) {
    SCOPED_TRACE(mode);
    rt::Ref<VxObject> o = rt::make<VxSprite>(0, 0);
    auto p = attach(o, {{0, 0}, {100, 0}});
    p->onComplete = rt::closure([&](rt::Args) {
      p->destroy();
      o->destroy();
      return rt::Value();
    });
    p->start(nullptr, 1000, mode);
    // A group steps only what exists: a destroyed object is not stepped again.
    for (int i = 0; i < 4 && o->exists; ++i) ASSERT_NO_THROW(o->update(0.5)) << "update " << i;
    EXPECT_FALSE(p->_nodes);
    EXPECT_FALSE(o->exists);
  }
}

// Cases of our own choosing: a target node that is gone ends the path; operations that
// need an object do nothing without one.
TEST_F(PathFollowing, AMissingNodeOrObjectEndsOrSkipsTheWorkSafely) {
  auto o = object();
  o->set_moves(false);
  auto p = attach(o, {{0, 0}, {100, 0}});
  p->centerMode = CenterMode::TOP_LEFT();
  p->onComplete = rt::closure([&](rt::Args) {
    p->get_nodes()->clear();
    return rt::Value();
  });
  p->start(nullptr, 1000, VxPath::LOOP_FORWARD);
  o->velocity.set(5, 5);
  o->update(0.5);
  o->update(0.5);  // the wrap empties the list within the advance
  EXPECT_FALSE(p->active);
  EXPECT_TRUE(p->finished);
  EXPECT_DOUBLE_EQ(o->velocity->x, 0);
  p->active = true;
  p->nodeIndex = 4;
  o->update(0.5);
  EXPECT_FALSE(p->active);

  auto loose = rt::make<VxPath>();
  loose->add(5, 5);
  loose->add(9, 9);
  loose->start();
  VxPoint point = VxPoint::get(1, 2);
  EXPECT_EQ(loose->computeCenter(point), point);
  EXPECT_DOUBLE_EQ(point->x, 1);
  loose->calculateVelocity(point, false, false);
  EXPECT_EQ(loose->angle, 0);
  EXPECT_EQ(loose->advancePath()->x, 9);
  loose->update(1);
  EXPECT_EQ(loose->nodeIndex, 1);
  EXPECT_EQ(loose->cancel(), loose);
}

// A sprite group follows its path after its members' update, before its motion step.
TEST_F(PathFollowing, SpriteGroupsFollowTheirPathToo) {
  auto g = rt::make<group::VxTypedSpriteGroup>();
  auto member = rt::make<VxSprite>(0, 0);
  g->add(member);
  auto p = rt::make<VxPath>();
  p->add(200, 0);
  p->centerMode = CenterMode::TOP_LEFT();
  g->set_path(p);
  EXPECT_EQ(p->object.lock(), g);
  p->start(nullptr, 100);
  g->update(0.5);
  EXPECT_DOUBLE_EQ(g->velocity->x, 100);
  EXPECT_DOUBLE_EQ(g->x, 50);
  EXPECT_DOUBLE_EQ(member->x, 50);
}

TEST_F(PathFollowing, AFollowingObjectsUpdateAllocatesNothing) {
  auto o = object(0, 0, 10, 10);
  auto p = attach(o, {{0, 0}, {100, 30}, {0, 60}});
  p->autoRotate = true;
  p->start(nullptr, 120, VxPath::YOYO);
  o->update(0.1);
  EXPECT_EQ(vxtest::allocationsDuring([&] {
              for (int i = 0; i < 200; ++i) o->update(1.0 / 60);
            }),
            0u);
  EXPECT_TRUE(o->x != 0 || o->y != 0);
}

TEST_F(PathFollowing, ThePathTypesAnswerByName) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("vexel.path.VxPath");
  ASSERT_TRUE(cls);
  const std::pair<const char*, int32_t> modes[] = {
      {"FORWARD", 0}, {"BACKWARD", 1}, {"LOOP_FORWARD", 0x10}, {"LOOP_BACKWARD", 0x100}, {"YOYO", 0x1000}};
  for (auto [name, value] : modes) {
    auto v = rt::Reflect::getStatic(*cls, name, rt::Access::Property);
    ASSERT_TRUE(v) << name;
    EXPECT_EQ(v->toInt(), value) << name;
  }
  rt::Value p = rt::Type::createInstance(cls, {});
  rt::Value obj(object(0, 0, 4, 4));
  rt::Reflect::setProperty(obj, "path", p);
  const rt::Value addArgs[] = {rt::Value(20), rt::Value(2)};
  rt::Reflect::callNamed(p, "add", addArgs);
  EXPECT_EQ(rt::Reflect::getProperty(p, "nodes").as<rt::ArrayBase>()->length(), 1);
  const rt::Value startArgs[] = {rt::Value(), rt::Value(10)};
  rt::Reflect::callNamed(p, "start", startArgs);
  EXPECT_TRUE(rt::Reflect::field(p, "active").toBool());
  EXPECT_TRUE(rt::Reflect::getProperty(p, "autoCenter").toBool());
  EXPECT_TRUE(rt::Reflect::field(p, "object") == obj);

  const rt::EnumInfo* modesEnum = &CenterMode::enumInfo();
  EXPECT_EQ(modesEnum->name(), "vexel.path.CenterMode");
  const rt::Value offsetArg[] = {rt::Value(VxPoint::get(2, 3).ref())};
  rt::Reflect::setField(p, "centerMode", modesEnum->create("CUSTOM", offsetArg));
  EXPECT_FALSE(rt::Reflect::getProperty(p, "autoCenter").toBool());
  auto path = p.as<VxPath>();
  ASSERT_EQ(path->centerMode.kind, CenterMode::Kind::CUSTOM);
  EXPECT_EQ(path->centerMode.offset->y, 3);
  EXPECT_EQ(rt::Reflect::field(p, "centerMode").toText(), "CUSTOM((x: 2 | y: 3))");
  EXPECT_TRUE(modesEnum->create("ORIGIN") == rt::Convert<CenterMode>::to(CenterMode::ORIGIN()));

  const rt::ClassInfo* draw = rt::Type::resolveClass("vexel.path.VxPathDrawData");
  ASSERT_TRUE(draw);
  rt::Value plain = rt::Type::createInstance(draw, {});
  EXPECT_EQ(rt::Reflect::field(plain, "lineColor").toInt(), static_cast<int32_t>(0xFFFFFFFF));
  EXPECT_EQ(rt::Reflect::field(plain, "startColor").toInt(), static_cast<int32_t>(0xFF008000));
  EXPECT_EQ(rt::Reflect::field(plain, "endColor").toInt(), static_cast<int32_t>(0xFFFF0000));
  EXPECT_EQ(rt::Reflect::field(plain, "nodeSize").toInt(), 3);
  EXPECT_EQ(rt::Reflect::field(plain, "endSize").toInt(), 5);
  const rt::Value some[] = {rt::Value(1), rt::Value(2), rt::Value(3)};
  rt::Value given = rt::Type::createInstance(draw, some);
  EXPECT_EQ(rt::Reflect::field(given, "startColor").toInt(), 3);
  EXPECT_EQ(rt::Reflect::field(given, "endColor").toInt(), static_cast<int32_t>(0xFFFF0000));
  EXPECT_EQ(rt::Reflect::field(given, "lineSize").toInt(), 1);
}

}  // namespace
