#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/prism/BitmapData.h"
#include "runtime/Reflect.h"
#include "support/ThrownText.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/group/VxSpriteGroup.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/util/VxSort.h"

using namespace vexel;
using group::VxTypedSpriteGroup;
using math::VxRect;
using rt::make;

namespace sprite_group_fixture {

// Records whether the inner group already existed when the sprite constructor's
// setters reached the override.
class ProbeGroup : public VxTypedSpriteGroup {
  RT_CLASS(ProbeGroup, VxTypedSpriteGroup, "fixture.group.ProbeGroup")
 public:
  bool sawGroupInSetX = false;
  double set_x(double value) override {
    sawGroupInSetX = group != nullptr;
    return VxTypedSpriteGroup::set_x(value);
  }
};
RT_REGISTER(ProbeGroup)
void ProbeGroup::bind(rt::ClassBuilder<ProbeGroup>&) {}

// Counts its kills and revives: a member the group's own flag setters had already reached
// would be skipped by the inner group's kill or revive.
class CountingSprite : public VxSprite {
  RT_CLASS(CountingSprite, VxSprite, "fixture.group.CountingSprite")
 public:
  int kills = 0;
  int revives = 0;
  void kill() override {
    ++kills;
    VxSprite::kill();
  }
  void revive() override {
    ++revives;
    VxSprite::revive();
  }
};
RT_REGISTER(CountingSprite)
void CountingSprite::bind(rt::ClassBuilder<CountingSprite>& c) { c.constructor<>(); }

}  // namespace sprite_group_fixture

namespace {

VxSprite::Ref spriteAt(double x, double y, int w = 0, int h = 0) {
  auto s = make<VxSprite>(x, y);
  if (w > 0) s->makeGraphic(w, h);
  return s;
}

class SpriteGroup : public ::testing::Test {
 protected:
  void SetUp() override {
    vxtest::game();
    vxtest::resetLoop();
  }
};

void expectRect(const VxObject::RectRef& r, double x, double y, double w, double h) {
  ASSERT_TRUE(r);
  EXPECT_EQ(r->x, x);
  EXPECT_EQ(r->y, y);
  EXPECT_EQ(r->width, w);
  EXPECT_EQ(r->height, h);
}

TEST_F(SpriteGroup, JoiningSpriteTakesPositionAlphaScrollAndClipAndLeavingUndoesPositionAndCameras) {
  auto g = make<VxTypedSpriteGroup>(10, 20);
  g->set_alpha(0.5);
  g->set_clipRect(VxRect::get(100, 50, 200, 80));
  g->scrollFactor.set(0.25, 0.75);
  auto s = spriteAt(5, 5);
  s->set_alpha(0.8);
  s->set_cameras(rt::newArray<rt::Ref<VxCamera>>());

  EXPECT_EQ(g->add(s), s);
  EXPECT_EQ(s->x, 15);
  EXPECT_EQ(s->y, 25);
  EXPECT_DOUBLE_EQ(s->alpha, 0.4);
  EXPECT_EQ(s->scrollFactor->x, 0.25);
  EXPECT_EQ(s->scrollFactor->y, 0.75);
  EXPECT_FALSE(s->_cameras);  // the group's own list, and it has none
  expectRect(s->clipRect, 95, 45, 200, 80);
  EXPECT_NE(s->clipRect.get(), g->clipRect.get());

  g->set_x(30);  // moves the member along
  EXPECT_EQ(s->x, 35);

  g->remove(s);
  EXPECT_EQ(s->x, 5);
  EXPECT_EQ(s->y, 5);
  EXPECT_FALSE(s->_cameras);
  EXPECT_DOUBLE_EQ(s->alpha, 0.4);
  expectRect(s->clipRect, 95, 45, 200, 80);
  EXPECT_EQ(s->scrollFactor->x, 0.25);

  g->add(s);
  EXPECT_DOUBLE_EQ(s->alpha, 0.2);
  EXPECT_EQ(s->x, 35);
  EXPECT_EQ(s->y, 25);
  expectRect(s->clipRect, 95, 45, 200, 80);
  EXPECT_EQ(g->get_length(), 1);
}

// The preparation writes through the joining sprite's own setters, so a nested sprite group
// passes every step on to its members.
TEST_F(SpriteGroup, ANestedGroupPassesThePreparationOnToItsMembers) {
  auto outer = make<VxTypedSpriteGroup>(10, 20);
  outer->set_alpha(0.5);
  outer->scrollFactor.set(0.5, 0.25);
  outer->set_clipRect(VxRect::get(100, 50, 200, 80));
  auto inner = make<VxTypedSpriteGroup>();
  auto m = spriteAt(1, 1);
  inner->add(m);

  outer->add(inner);
  EXPECT_EQ(m->x, 11);
  EXPECT_EQ(m->y, 21);
  EXPECT_DOUBLE_EQ(m->alpha, 0.5);
  EXPECT_EQ(m->scrollFactor->x, 0.5);
  EXPECT_EQ(m->scrollFactor->y, 0.25);
  expectRect(inner->clipRect, 100, 50, 200, 80);
  expectRect(m->clipRect, 99, 49, 200, 80);  // the inner group's clip, shifted by its own position

  outer->remove(inner);
  EXPECT_EQ(m->x, 1);
  EXPECT_EQ(m->y, 1);
}

// A change of a group's point reaches every member once, at any depth of nested groups:
// a member reached twice per level would pass the change on twice, doubling the work at
// each level. The chain's innermost sprite reports each change of its point.
TEST_F(SpriteGroup, APointChangeReachesTheMembersOfNestedGroupsOnce) {
  using PointOf = math::VxPoint& (*)(VxSprite&);
  struct Case {
    const char* name;
    PointOf point;
    double startX, startY;
  };
  const Case cases[] = {
      {"offset", [](VxSprite& s) -> math::VxPoint& { return s.offset; }, 0, 0},
      {"origin", [](VxSprite& s) -> math::VxPoint& { return s.origin; }, 0, 0},
      {"scale", [](VxSprite& s) -> math::VxPoint& { return s.scale; }, 1, 1},
      {"scrollFactor", [](VxSprite& s) -> math::VxPoint& { return s.scrollFactor; }, 1, 1},
  };
  constexpr int kDepth = 16;
  // A chain of kDepth groups, each the only member of the one above: its top and innermost.
  auto chain = [] {
    auto top = make<VxTypedSpriteGroup>();
    rt::Ref<VxTypedSpriteGroup> innermost = top;
    for (int level = 1; level < kDepth; ++level) {
      auto next = make<VxTypedSpriteGroup>();
      innermost->add(next);
      innermost = next;
    }
    return std::pair{top, innermost};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto [top, innermost] = chain();
    auto leaf = spriteAt(0, 0);
    int reports = 0;
    c.point(*leaf) = make<math::VxCallbackPoint>(rt::closure([&](rt::Args) {
      ++reports;
      return rt::Value();
    }));
    c.point(*leaf).set(c.startX, c.startY);
    innermost->add(leaf);
    reports = 0;

    c.point(*top).set_x(2);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(c.point(*leaf)->x, 2);
    EXPECT_EQ(c.point(*leaf)->y, c.startY);
    // The point type's set writes x and then y: two changes at the top, each reaching it once.
    c.point(*top).set(3, 4);
    EXPECT_EQ(reports, 3);
    EXPECT_EQ(c.point(*leaf)->x, 3);
    EXPECT_EQ(c.point(*leaf)->y, 4);
  }

  // Joining: the group's scroll factor reaches a joining chain's innermost sprite once.
  auto [head, innermost] = chain();
  auto leaf = spriteAt(0, 0);
  int reports = 0;
  leaf->scrollFactor = make<math::VxCallbackPoint>(rt::closure([&](rt::Args) {
    ++reports;
    return rt::Value();
  }));
  innermost->add(leaf);
  auto top = make<VxTypedSpriteGroup>();
  top->scrollFactor.set(0.5, 0.25);
  reports = 0;
  top->add(head);
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(leaf->scrollFactor->x, 0.5);
  EXPECT_EQ(leaf->scrollFactor->y, 0.25);
}

TEST_F(SpriteGroup, InnerGroupExistsBeforeTheSpriteSettersRun) {
  auto g = make<sprite_group_fixture::ProbeGroup>(3, 4, 7);
  EXPECT_TRUE(g->sawGroupInSetX);
  EXPECT_EQ(g->vexelType, 4);
  EXPECT_EQ(g->get_maxSize(), 7);
  EXPECT_EQ(g->x, 3);
  EXPECT_FALSE(g->get_pixels());
  EXPECT_EQ(g->makeGraphic(10, 10).get(), g.get());
  EXPECT_FALSE(g->graphic);
  EXPECT_EQ(group::VxTypedGroup::resolveGroup(g), g->group);
  // Its own field set-up replaces the object's and the sprite's whole.
  EXPECT_FALSE(g->last);
  EXPECT_FALSE(g->animation);
  EXPECT_FALSE(g->colorTransform);
  for (const math::VxPoint* p : {&g->offset, &g->origin, &g->scale, &g->scrollFactor})
    EXPECT_TRUE(rt::dynamicCast<math::VxCallbackPoint>(p->ref()));
  EXPECT_EQ(g->scale->x, 1);
  EXPECT_EQ(g->scrollFactor->y, 1);
  EXPECT_EQ(g->offset->x, 0);
  EXPECT_EQ(g->maxVelocity->x, 10000);
  EXPECT_EQ(g->maxVelocity->y, 10000);
  EXPECT_EQ(g->velocity->x, 0);

  // A point that outlives its group notifies nobody.
  math::VxPoint kept;
  {
    auto shortLived = make<VxTypedSpriteGroup>();
    shortLived->add(spriteAt(0, 0));
    kept = shortLived->scale;
  }
  kept.set_x(3);
  EXPECT_EQ(kept->x, 3);

  const rt::Value args[] = {rt::Value(1), rt::Value(2)};
  auto made = rt::Type::createInstance(rt::Type::resolveClass("vexel.group.VxTypedSpriteGroup"), rt::Args(args))
                  .template as<VxTypedSpriteGroup>();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->y, 2);
  EXPECT_TRUE(made->group);
}

TEST_F(SpriteGroup, PreparationRunsEvenWhenTheInnerGroupRefuses) {
  auto g = make<VxTypedSpriteGroup>(10, 0, 1);
  auto a = spriteAt(0, 0), b = spriteAt(0, 0), c = spriteAt(0, 0);
  g->add(a);
  g->add(a);  // already a member: moved twice, held once
  EXPECT_EQ(a->x, 20);
  EXPECT_EQ(g->get_length(), 1);

  EXPECT_EQ(g->add(b), b);  // full: returned as the inner group returns it, not taken
  EXPECT_EQ(b->x, 10);
  EXPECT_EQ(g->get_length(), 1);

  g->set_maxSize(0);
  EXPECT_FALSE(g->insert(-1, c));  // a negative position is refused after the preparation
  EXPECT_EQ(c->x, 10);
  EXPECT_EQ(g->get_length(), 1);

  auto stranger = spriteAt(50, 0);
  stranger->set_cameras(rt::newArray<rt::Ref<VxCamera>>());
  EXPECT_FALSE(g->remove(stranger));
  EXPECT_EQ(stranger->x, 40);
  EXPECT_FALSE(stranger->_cameras);
}

TEST_F(SpriteGroup, RecycledAndClearedMembersAreNotMovedByTheGroup) {
  auto g = make<VxTypedSpriteGroup>(100, 100);
  auto made = rt::dynamicCast<VxSprite>(g->recycle(&VxSprite::staticClass()));
  ASSERT_TRUE(made);
  EXPECT_EQ(made->x, 0);
  auto s = spriteAt(1, 1);
  g->add(s);
  g->clear();
  EXPECT_EQ(s->x, 101);
  EXPECT_EQ(g->get_length(), 0);
}

TEST_F(SpriteGroup, AlphaScalesMembersByTheRatioOrCopiesIt) {
  struct Case { const char* name; bool direct; double groupFrom, groupTo, memberFrom, memberTo; };
  for (const Case& c : {Case{"scaled", false, 1, 0.5, 0.8, 0.4}, Case{"scaled back", false, 0.5, 1, 0.4, 0.8},
                        Case{"from transparent", false, 0, 0.6, 0.3, 0.6},
                        Case{"transparent member, reciprocal clamped", false, 1, 0.5, 0, 1},
                        Case{"transparent member, reciprocal", false, 0.5, 1, 0, 0.5},
                        Case{"direct", true, 1, 0.3, 0.9, 0.3}, Case{"clamped above", false, 0.5, 1.7, 0.25, 0.5}}) {
    SCOPED_TRACE(c.name);
    auto g = make<VxTypedSpriteGroup>();
    g->directAlpha = c.direct;
    g->set_alpha(c.groupFrom);
    auto m = spriteAt(0, 0);
    g->add(m);
    m->set_alpha(c.memberFrom);
    double stored = g->set_alpha(c.groupTo);
    EXPECT_EQ(stored, std::min(c.groupTo, 1.0));
    EXPECT_DOUBLE_EQ(m->alpha, c.memberTo);
  }
  auto g = make<VxTypedSpriteGroup>();
  EXPECT_EQ(g->set_alpha(-0.2), 0);
}

TEST_F(SpriteGroup, SettersPropagateOnlyOnChangeAndWhileTheGroupExists) {
  auto g = make<VxTypedSpriteGroup>(100, 50);
  auto m = spriteAt(130, 60);
  auto ghost = spriteAt(0, 0);
  g->add(m);
  g->add(ghost);
  m->x = 130;
  m->y = 60;  // place the member without the group's offset
  g->set_clipRect(VxRect::get(0, 0, 40, 20));
  expectRect(m->clipRect, -30, -10, 40, 20);
  EXPECT_NE(m->clipRect.get(), ghost->clipRect.get());

  ghost->set_exists(false);
  g->setPosition(110, 60);  // existing members only
  EXPECT_EQ(m->x, 140);
  EXPECT_EQ(m->y, 70);
  EXPECT_EQ(ghost->x, 100);
  g->set_x(120);  // every member
  EXPECT_EQ(ghost->x, 110);

  g->set_exists(false);
  EXPECT_FALSE(m->exists);
  g->set_x(500);
  EXPECT_EQ(g->x, 500);
  EXPECT_EQ(m->x, 150);
  g->set_alive(false);  // no exists test
  EXPECT_FALSE(m->alive);

  g->set_exists(true);
  g->scale.set_x(2);  // the whole point is copied
  m->scale.set(1, 3);
  g->scale.set_x(2);
  EXPECT_EQ(m->scale->x, 2);
  EXPECT_EQ(m->scale->y, 1);
}

TEST_F(SpriteGroup, CamerasAreSharedAndFlagsCopied) {
  auto g = make<VxTypedSpriteGroup>();
  auto m = spriteAt(0, 0);
  g->add(m);
  auto list = rt::newArray<rt::Ref<VxCamera>>();
  g->set_exists(false);  // cameras reach the members without an exists test
  g->set_cameras(list);
  EXPECT_EQ(m->_cameras.get(), list.get());
  auto own = rt::make<VxCamera>();
  g->set_camera(own);
  EXPECT_EQ(m->get_camera(), own);
  g->offset.set(3, 4);  // the points reach the members too
  EXPECT_EQ(m->offset->x, 3);
  EXPECT_EQ(m->offset->y, 4);
  g->set_exists(true);

  auto fresh = make<VxTypedSpriteGroup>();
  auto n = spriteAt(0, 0);
  fresh->add(n);
  fresh->set_camera(fresh->get_camera());  // the getter already gives it: no member changes
  EXPECT_FALSE(n->_cameras);
  ASSERT_TRUE(fresh->_cameras);
  EXPECT_EQ(fresh->_cameras->length(), 1);

  fresh->set_pixelPerfectRender(false);  // unset differs from false
  EXPECT_TRUE(n->pixelPerfectRender.isBool());
  EXPECT_FALSE(n->pixelPerfectRender.toBool());
  fresh->set_flipX(true);
  fresh->set_color(0x123456);
  fresh->set_moves(true);
  EXPECT_TRUE(n->flipX);
  EXPECT_EQ(n->color, 0x123456);
  EXPECT_TRUE(n->moves);
}

TEST_F(SpriteGroup, KillReviveAndResetCarryTheMembers) {
  auto g = make<VxTypedSpriteGroup>();
  auto m = spriteAt(30, 0);
  g->add(m);
  auto counted = make<sprite_group_fixture::CountingSprite>();
  g->add(counted);
  g->kill();
  EXPECT_FALSE(m->alive);
  EXPECT_FALSE(m->exists);
  EXPECT_FALSE(g->group->exists);
  EXPECT_EQ(counted->kills, 1);  // killed by the inner group, not reached by the group's own setters
  g->revive();
  EXPECT_TRUE(m->exists);
  EXPECT_TRUE(g->exists);
  EXPECT_EQ(counted->revives, 1);

  g->kill();
  g->reset(0, 0);  // the group and its members come back; the inner group's flags stay
  EXPECT_TRUE(g->exists);
  EXPECT_TRUE(m->exists);
  EXPECT_FALSE(g->group->exists);

  m->kill();
  g->reset(5, 7);
  EXPECT_EQ(g->x, 5);
  EXPECT_EQ(g->y, 7);
  EXPECT_EQ(m->x, 35);
  EXPECT_EQ(m->y, 7);
  EXPECT_TRUE(m->exists);
  EXPECT_FALSE(g->_skipTransformChildren);
}

TEST_F(SpriteGroup, QueriesAreTheInnerGroups) {
  auto g = make<VxTypedSpriteGroup>();
  auto a = spriteAt(0, 0), b = spriteAt(0, 0);
  g->add(a);
  g->add(b);
  b->kill();
  EXPECT_EQ(g->countLiving(), 1);
  EXPECT_EQ(g->getFirstDead(), b);
  int visited = 0;
  rt::Reflect::callNamed(rt::Value(g), "forEachAlive",
                         rt::Args(std::vector<rt::Value>{rt::closure([&](rt::Args) {
                           ++visited;
                           return rt::Value();
                         })}));
  EXPECT_EQ(visited, 1);

  // Classes arrive as class values by name; omitted flags take their defaults.
  using rt::Value;
  auto byName = [&](const char* name, std::vector<Value> args) {
    return rt::Reflect::callNamed(Value(g), name, rt::Args(args));
  };
  Value spriteClass = VxSprite::staticClass().asValue();
  EXPECT_EQ(byName("getFirstAvailable", {spriteClass}).as<VxSprite>(), b);
  int ofType = 0;
  byName("forEachOfType", {spriteClass, rt::closure([&](rt::Args) {
                             ++ofType;
                             return Value();
                           })});
  EXPECT_EQ(ofType, 2);
  EXPECT_EQ(byName("recycle", {spriteClass}).as<VxSprite>(), b);  // revived by default
  EXPECT_TRUE(b->alive);
  b->kill();
  EXPECT_EQ(byName("recycle", {spriteClass, Value(), Value(false), Value(false)}).as<VxSprite>(), b);
  EXPECT_FALSE(b->alive);
  b->revive();
  auto fresh = byName("recycle", {spriteClass}).as<VxSprite>();  // nothing to reuse: a new one, not moved
  ASSERT_TRUE(fresh);
  EXPECT_EQ(g->get_length(), 3);
  g->remove(fresh, true);

  g->set_maxSize(1);
  EXPECT_EQ(g->group->maxSize, 1);
  EXPECT_EQ(g->get_members(), g->group->members);
}

TEST_F(SpriteGroup, SizeFollowsTheMembers) {
  auto g = make<VxTypedSpriteGroup>(1000, 1000);
  EXPECT_EQ(g->get_width(), 0);
  EXPECT_EQ(g->findMinX(), 1000);
  EXPECT_EQ(g->findMaxX(), 1000);
  EXPECT_EQ(g->findMinXHelper(), std::numeric_limits<double>::infinity());  // no empty-group case
  EXPECT_EQ(g->findMaxYHelper(), -std::numeric_limits<double>::infinity());
  auto a = spriteAt(10, 0, 20, 4), b = spriteAt(50, 0, 5, 4);
  g->group->add(a);  // straight into the inner group: no offset
  g->group->add(b);
  EXPECT_EQ(g->get_width(), 45);
  EXPECT_EQ(g->findMinX(), 10);
  EXPECT_EQ(g->findMaxX(), 55);
  EXPECT_EQ(g->set_width(100), 100);
  EXPECT_EQ(g->get_width(), 45);
  EXPECT_EQ(rt::Reflect::callNamed(rt::Value(g), "findMaxXHelper", {}).toFloat(), 55);
  EXPECT_EQ(rt::Reflect::callNamed(rt::Value(g), "findMinYHelper", {}).toFloat(), 0);
  g->group->add(make<VxTypedSpriteGroup>(200, 0));
  EXPECT_EQ(g->get_width(), 190);

  // A plain sprite whose kind code a script wrote to the sprite group's is still measured
  // by its own box.
  auto h = make<VxTypedSpriteGroup>();
  auto claims = spriteAt(10, 20, 30, 40);
  rt::Reflect::setField(rt::Value(claims), "vexelType", rt::Value(4));
  h->group->add(claims);
  EXPECT_EQ(h->get_width(), 30);
  EXPECT_EQ(h->get_height(), 40);
  EXPECT_EQ(h->findMaxX(), 40);
}

TEST_F(SpriteGroup, CloneHitTestsAndColourReplacementOfAnEmptyAndAFilledGroup) {
  auto g = make<VxTypedSpriteGroup>(4, 6, 3);
  EXPECT_FALSE(g->overlapsPoint(math::VxPoint::get(5, 7)));
  EXPECT_FALSE(g->isOnScreen());
  EXPECT_FALSE(g->replaceColor(0, 1));
  auto positions = g->replaceColor(0, 1, true);
  ASSERT_TRUE(positions);
  EXPECT_EQ(positions->length(), 0);

  g->add(spriteAt(0, 0, 10, 10));
  EXPECT_TRUE(g->overlapsPoint(math::VxPoint::get(5, 7)));
  EXPECT_FALSE(g->overlapsPoint(math::VxPoint::get(50, 7)));
  auto copy = rt::dynamicCast<VxTypedSpriteGroup>(g->clone());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->get_maxSize(), 3);
  ASSERT_EQ(copy->get_length(), 1);
  EXPECT_EQ(rt::dynamicCast<VxSprite>(copy->get_members()->get(0))->x, 4);
}

// Empty slots a script wrote into the member list, at its start, middle and end: every
// propagation, measure, hit test, pass and copy passes over them.
TEST_F(SpriteGroup, EmptySlotsInTheMemberListArePassedOver) {
  auto g = make<VxTypedSpriteGroup>(0, 0);
  auto a = spriteAt(10, 0, 20, 4), b = spriteAt(50, 8, 5, 4);
  g->add(a);
  g->add(b);
  auto members = g->get_members();
  members->insert(0, nullptr);
  members->insert(2, nullptr);
  members->push(nullptr);
  g->set_x(5);
  g->set_alpha(0.5);
  EXPECT_EQ(a->x, 15);
  EXPECT_EQ(b->x, 55);
  EXPECT_EQ(b->alpha, 0.5);
  EXPECT_EQ(g->get_width(), 45);
  EXPECT_EQ(g->get_height(), 12);
  EXPECT_TRUE(g->overlapsPoint(math::VxPoint::get(56, 10)));
  EXPECT_FALSE(g->overlapsPoint(math::VxPoint::get(40, 10)));
  expectRect(g->getScreenBounds(nullptr, VxG::camera), 15, 0, 45, 12);
  g->update(0.1);
  g->draw();
  g->kill();
  EXPECT_FALSE(b->exists);
  g->revive();
  EXPECT_TRUE(b->exists);
  g->sort(*rt::Reflect::getStatic(util::VxSort::staticClass(), "byY"), util::VxSort::DESCENDING);
  EXPECT_EQ(members->get(0), b);
  EXPECT_EQ(members->get(1), a);
  auto copy = rt::dynamicCast<VxTypedSpriteGroup>(g->clone());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->get_length(), 2);
  g->destroy();
  EXPECT_FALSE(a->exists);
}

TEST_F(SpriteGroup, ADestroyedGroupTakesNoMembersAndMeasuresAsEmpty) {
  auto g = make<VxTypedSpriteGroup>(8, 9);
  auto m = spriteAt(1, 1);
  g->add(m);
  g->destroy();
  EXPECT_FALSE(g->group);
  EXPECT_FALSE(g->scale);
  auto late = spriteAt(1, 1);
  EXPECT_FALSE(g->add(late));
  EXPECT_EQ(late->x, 1);  // not prepared either
  EXPECT_EQ(g->get_length(), 0);
  EXPECT_EQ(g->get_width(), 0);
  g->update(0.1);
  g->draw();
  g->set_x(20);
  EXPECT_EQ(g->x, 20);

  // The queries answer as an empty group's: no visits, no finds, the "no member" counts.
  int visits = 0;
  g->forEach(rt::closure([&](rt::Args) {
    ++visits;
    return rt::Value();
  }));
  EXPECT_EQ(visits, 0);
  EXPECT_FALSE(g->getFirstAlive());
  EXPECT_FALSE(g->getRandom());
  EXPECT_EQ(g->getFirstNull(), -1);
  EXPECT_EQ(g->countLiving(), -1);
  EXPECT_FALSE(g->iterator()->hasNext());
  EXPECT_FALSE(g->recycle(&VxSprite::staticClass()));
  auto copy = rt::dynamicCast<VxTypedSpriteGroup>(g->clone());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->get_length(), 0);
  EXPECT_EQ(copy->x, 20);
  EXPECT_FALSE(g->overlapsPoint(math::VxPoint::get(1, 1)));
}

}  // namespace

// Scripts reach every propagation step by name: the transforms and callbacks as bound
// functions, the typed walks with any function value, the setters through properties.
TEST_F(SpriteGroup, TransformsWalksAndCallbacksAreCallableByName) {
  using rt::Value;
  auto g = make<VxTypedSpriteGroup>(100, 50);
  auto a = spriteAt(0, 0), b = spriteAt(10, 0);
  g->add(a);
  g->add(b);
  auto call = [&](const char* name, std::vector<Value> args) {
    return rt::Reflect::callNamed(Value(g), name, rt::Args(args));
  };

  call("xTransform", {Value(a), Value(5.0)});
  EXPECT_EQ(a->x, 105);
  call("clipRectTransform", {Value(a), Value(VxRect::get(0, 0, 40, 20))});  // reads the group's position
  expectRect(a->clipRect, -5, 0, 40, 20);

  // A typed walk with the group's own bound transform; a member appended mid-walk is visited.
  auto late = spriteAt(0, 0);
  Value yTransform = rt::Reflect::field(Value(g), "yTransform");
  int calls = 0;
  Value appending = rt::closure([&](rt::Args args) {
    if (++calls == 1) g->group->add(late);
    return rt::call(yTransform, args);
  });
  call("transformChildren_Float", {appending, Value(3.0)});
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(a->y, 53);
  EXPECT_EQ(late->y, 3);

  g->_skipTransformChildren = true;
  call("transformChildren_Bool", {rt::Reflect::field(Value(g), "visibleTransform"), Value(false)});
  EXPECT_TRUE(a->visible);
  g->_skipTransformChildren = false;

  // Paired walk: existing members only, nothing at all with fewer values than functions.
  auto functions = rt::newArray<Value>();
  functions->push(rt::Reflect::field(Value(g), "xTransform"));
  functions->push(yTransform);
  auto one = rt::newArray<double>();
  one->push(1);
  call("multiTransformChildren_Float", {Value(functions), Value(one)});
  EXPECT_EQ(a->x, 105);
  auto two = rt::newArray<double>();
  two->push(1);
  two->push(2);
  b->set_exists(false);
  call("multiTransformChildren_Float", {Value(functions), Value(two)});
  EXPECT_EQ(a->x, 106);
  EXPECT_EQ(a->y, 55);
  EXPECT_EQ(b->x, 110);

  // Point callback by hand with a plain point; setter through a property write.
  call("scaleCallback", {Value(math::VxPoint::get(2, 4).ref())});
  EXPECT_EQ(a->scale->x, 2);
  EXPECT_EQ(a->scale->y, 4);
  rt::Reflect::setProperty(Value(g), "angle", 30);
  EXPECT_EQ(a->angle, 30);
  EXPECT_EQ(call("set_width", {Value(7.0)}).toFloat(), 7);
}

// The motion step writes through the setters, so a moving group carries its members.
TEST_F(SpriteGroup, VelocityMovesTheMembersAndSetPositionDefaultsToTheOrigin) {
  auto g = make<VxTypedSpriteGroup>(10, 20);
  auto m = spriteAt(1, 2);
  g->add(m);
  g->velocity.set(100, 0);
  g->update(0.5);
  EXPECT_EQ(g->x, 60);
  EXPECT_EQ(m->x, 61);
  rt::Reflect::callNamed(rt::Value(g), "setPosition", {});
  EXPECT_EQ(g->x, 0);
  EXPECT_EQ(g->y, 0);
  EXPECT_EQ(m->x, 1);
  EXPECT_EQ(m->y, 2);
  g->exists = false;  // the group's own flag is not tested, only its members'
  g->setPosition(10, 0);
  EXPECT_EQ(m->x, 11);
  EXPECT_EQ(g->x, 10);
}

TEST_F(SpriteGroup, ByNameReadsAndWritesFollowTheGroupsRules) {
  using rt::Value;
  auto g = make<VxTypedSpriteGroup>(0, 0, 3);
  Value gv(g);
  // The inner group's properties answer only when read as properties.
  for (const char* name : {"members", "length", "maxSize", "_sprites"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(rt::Reflect::field(gv, name).isNull());
    EXPECT_FALSE(rt::Reflect::getProperty(gv, name).isNull());
  }
  EXPECT_EQ(rt::Reflect::getProperty(gv, "maxSize").toInt(), 3);

  // maxSize is written only as a property, through the inner group's setter.
  EXPECT_EQ(vxtest::thrownText([&] { rt::Reflect::setField(gv, "maxSize", Value(5)); }), "Invalid field:maxSize");
  EXPECT_EQ(rt::Reflect::setProperty(gv, "maxSize", Value(-6)).toInt(), 6);
  EXPECT_EQ(g->group->maxSize, 6);
  EXPECT_EQ(vxtest::thrownText([&] { rt::Reflect::setProperty(gv, "length", Value(1)); }), "Invalid field:length");

  // group: through set_group as a property, stored directly otherwise, null when not a group.
  auto other = make<group::VxTypedGroup>();
  rt::Reflect::setProperty(gv, "group", Value(other));
  EXPECT_EQ(g->group, other);
  EXPECT_TRUE(rt::Reflect::setField(gv, "group", Value(make<VxSprite>())).isNull());
  EXPECT_FALSE(g->group);
  rt::Reflect::setField(gv, "group", Value(other));
  EXPECT_EQ(g->group, other);

  EXPECT_TRUE(rt::Reflect::setField(gv, "directAlpha", Value(1)).asBool());
  EXPECT_TRUE(g->directAlpha);
  rt::Reflect::setField(gv, "_skipTransformChildren", Value(true));
  EXPECT_TRUE(g->_skipTransformChildren);
  // Any other name is the sprite's.
  rt::Reflect::setProperty(gv, "alpha", Value(0.5));
  EXPECT_EQ(g->alpha, 0.5);
}

TEST_F(SpriteGroup, ReflectionListsTheGroupFieldsBeforeTheSprites) {
  std::vector<std::string> got;
  for (auto& n : VxTypedSpriteGroup::staticClass().fieldNames()) got.push_back(n.text());
  std::vector<std::string> own = {"group", "members", "length", "directAlpha", "maxSize", "_skipTransformChildren",
                                  "_sprites"};
  ASSERT_GT(got.size(), own.size());
  EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + own.size()), own);
  auto created = rt::Type::createInstance(rt::Type::resolveClass("vexel.group.VxTypedSpriteGroup"),
                                          rt::Args(std::vector<rt::Value>{rt::Value(3), rt::Value(4)}));
  auto made = created.as<VxTypedSpriteGroup>();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->x, 3);
  EXPECT_EQ(made->y, 4);
  EXPECT_EQ(made->get_maxSize(), 0);
}

// The sprite operations a group inherits act on its members instead of failing on the
// graphic, animation and colour transform a group does not have.
TEST_F(SpriteGroup, ScreenBoundsSpanTheMembersOnTheCamera) {
  auto camera = make<VxCamera>(0.0, 0.0, 640, 480, 1.0);
  camera->scroll->set(5, 2);
  auto g = make<VxTypedSpriteGroup>(10, 20);
  expectRect(g->getScreenBounds(nullptr, camera), 5, 18, 0, 0);  // empty: its own screen point

  auto a = spriteAt(0, 0, 10, 4), b = spriteAt(30, 10, 6, 6);
  b->scale.set(2, 2);  // about its centre, once joined at (40, 30): 37..49 x 27..39 unscrolled
  g->add(a);
  g->add(b);
  auto nested = make<VxTypedSpriteGroup>(0, 0);
  nested->add(spriteAt(-20, 0, 4, 4));  // joins at -20, then the outer group moves it to -10
  g->add(nested);
  auto out = VxRect::get();
  EXPECT_EQ(g->getScreenBounds(out, camera), out);
  expectRect(out, -15, 18, 59, 19);

  // A half scroll factor (which the group hands its members) halves the scroll taken off.
  g->scrollFactor->set(0.5, 0.5);
  expectRect(g->getScreenBounds(nullptr, camera), -12, 19, 59, 19);
}

TEST_F(SpriteGroup, AColourTransformReachesEveryMemberWithItsOwnAlpha) {
  auto g = make<VxTypedSpriteGroup>(0, 0);
  auto a = spriteAt(0, 0, 4, 4), b = spriteAt(10, 0, 4, 4);
  g->add(a);
  g->add(b);
  b->set_alpha(0.8);
  g->setColorTransform(0.5, 1, 0.25, 0.5, 10, 20, 30, 40);
  EXPECT_EQ(g->alpha, 0.5);
  EXPECT_EQ(g->color, VxSprite::colorOfMultipliers(0.5, 1, 0.25));
  for (auto& [m, alpha] : std::vector<std::pair<VxSprite::Ref, double>>{{a, 0.5}, {b, 0.4}}) {
    EXPECT_EQ(m->color, g->color);
    EXPECT_DOUBLE_EQ(m->alpha, alpha);  // the group's alpha rule: scaled by the ratio
    EXPECT_EQ(m->colorTransform->redMultiplier, 0.5);
    EXPECT_EQ(m->colorTransform->blueMultiplier, 0.25);
    EXPECT_DOUBLE_EQ(m->colorTransform->alphaMultiplier, alpha);
    EXPECT_EQ(m->colorTransform->redOffset, 10);
    EXPECT_EQ(m->colorTransform->alphaOffset, 40);
    EXPECT_TRUE(m->useColorTransform);
  }

  // By name, and on a group that does not exist: the group stores, no member changes.
  g->exists = false;
  const rt::Value args[] = {1, 1, 1, 1, 0, 0, 0, 0};
  rt::Reflect::callNamed(rt::Value(g), "setColorTransform", rt::Args(args));
  EXPECT_EQ(g->alpha, 1);
  EXPECT_EQ(a->colorTransform->redOffset, 10);
}

TEST_F(SpriteGroup, UpdateAnimationLeavesTheMembersToTheirOwnUpdate) {
  auto g = make<VxTypedSpriteGroup>(0, 0);
  auto m = make<VxSprite>(0, 0);
  m->loadGraphic(rt::Value(make<prism::BitmapData>(8, 4, true, static_cast<int32_t>(0xFFFFFFFFu))), true, 4, 4);
  m->animation->add("walk", rt::newArray<int32_t>({0, 1}), 1);
  m->animation->play("walk");
  g->add(m);
  g->updateAnimation(1.5);
  const rt::Value elapsed[] = {1.5};
  EXPECT_NO_THROW(rt::Reflect::callNamed(rt::Value(g), "updateAnimation", rt::Args(elapsed)));
  EXPECT_EQ(m->animation->get_curAnim()->curFrame, 0);  // a member steps once, in its own update
  g->update(1.5);
  EXPECT_EQ(m->animation->get_curAnim()->curFrame, 1);
}
