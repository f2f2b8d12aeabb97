/*
 * Checks where an anchor puts one sprite against another, and what flipping, cloning, destroying
 * and reflective creation do to its two axis points. An anchor is built from two offsets, two
 * sides and two flushes, and the tests read these back as one set of six through a shared helper.
 * Sprites are plain boxes of known size, so each expected position can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "runtime/Reflect.h"
#include "vexel/addons/ui/Anchor.h"
#include "vexel/group/VxSpriteGroup.h"
#include "vexel/support/EngineHarness.h"

using namespace vexel;
using namespace vexel::addons::ui;

namespace {

class Anchors : public ::testing::Test {
 protected:
  void SetUp() override { vxtest::game(); }
  static VxSprite::Ref box(double x, double y, int32_t w, int32_t h) {
    auto s = rt::make<VxSprite>(x, y);
    s->makeGraphic(w, h);
    return s;
  }
  // Fields stand in the order Anchor::allocate takes its arguments, horizontal before vertical in
  // each pair; the brace lists in the tests rely on that order.
  struct Six { double xo, yo; const char *xs, *ys, *xf, *yf; };
  static void expectSix(const Anchor::Ref& a, const Six& s) {
    EXPECT_EQ(a->x->offset, s.xo);
    EXPECT_EQ(a->y->offset, s.yo);
    EXPECT_EQ(a->x->side.text(), s.xs);
    EXPECT_EQ(a->y->side.text(), s.ys);
    EXPECT_EQ(a->x->flush.text(), s.xf);
    EXPECT_EQ(a->y->flush.text(), s.yf);
  }
};

// The side picks a point on the destination, the offset shifts it, and the flush picks the point
// of the thing that lands there. In the centred case x is 100 + 20 + 5 - 10 = 115 and y is 50 + 15
// - 3 - 5 = 57.
TEST_F(Anchors, ThingsAreLaidAgainstThePointsTheSidesName) {
  struct Case { Six rule; double x, y; };
  // A 20 x 10 thing against a 40 x 30 destination at (100, 50).
  for (const Case& c : {Case{{0, 0, "right", "top", "left", "top"}, 140, 50},
                        Case{{5, -3, "center", "center", "center", "center"}, 115, 57},
                        Case{{0, 0, "left", "bottom", "right", "bottom"}, 80, 70},
                        Case{{0, 0, "top", "left", "unknown", "nope"}, 100, 50},  // other-axis names count as none
                        Case{{0, 0, nullptr, nullptr, nullptr, nullptr}, 100, 50}}) {
    auto a = Anchor::allocate(c.rule.xo, c.rule.yo, c.rule.xs, c.rule.ys, c.rule.xf, c.rule.yf);
    auto thing = box(0, 0, 20, 10), destination = box(100, 50, 40, 30);
    a->anchorThing(thing, destination);
    EXPECT_EQ(thing->x, c.x) << c.rule.xs;
    EXPECT_EQ(thing->y, c.y) << c.rule.ys;
  }
}

// With left and top flushes the group's own size plays no part: its member has to travel the full
// 140 and 50.
TEST_F(Anchors, AGroupIsMovedWithItsMembers) {
  auto g = rt::make<group::VxTypedSpriteGroup>();
  auto member = box(0, 0, 20, 10);
  g->add(member);
  Anchor::allocate(0, 0, "right", "top", "left", "top")->anchorThing(g, box(100, 50, 40, 30));
  EXPECT_EQ(member->x, 140);
  EXPECT_EQ(member->y, 50);
}

// A flipped axis negates its offset and swaps both side and flush for their opposites; "center"
// has no opposite, so only the offset changes.
TEST_F(Anchors, FlippingMirrorsTheChosenAxesIntoANewAnchorOrTheTarget) {
  auto a = Anchor::allocate(4, 6, "left", "bottom", "right", "top");
  auto flipped = a->getFlipped(true, false);
  EXPECT_NE(flipped, a);
  expectSix(flipped, {-4, 6, "right", "bottom", "left", "top"});
  expectSix(a, {4, 6, "left", "bottom", "right", "top"});
  auto centred = Anchor::allocate(1, 1, "center", "center", "center", "center")->getFlipped(true, true);
  expectSix(centred, {-1, -1, "center", "center", "center", "center"});

  // The anchor is its own target here, so it is rewritten in place, and a second flip of both axes
  // must restore it.
  EXPECT_EQ(a->getFlipped(true, true, a), a);
  expectSix(a, {-4, -6, "right", "top", "left", "bottom"});
  a->getFlipped(true, true, a);
  expectSix(a, {4, 6, "left", "bottom", "right", "top"});
}

TEST_F(Anchors, ClonesShareNoPointsAndDestroyClearsThem) {
  auto a = Anchor::allocate(4, 6, "left", "bottom", "right", "top");
  auto copy = a->clone();
  expectSix(copy, {4, 6, "left", "bottom", "right", "top"});
  EXPECT_NE(copy->x, a->x);
  copy->x->offset = 99;
  EXPECT_EQ(a->x->offset, 4);
  a->destroy();
  EXPECT_FALSE(a->x);
  EXPECT_FALSE(a->y);
  // Naming the opposite side needs neither point, so it still answers after destroy; a null name
  // stays null.
  EXPECT_EQ(a->flipAnchorSide("center").text(), "center");
  EXPECT_TRUE(a->flipAnchorSide(nullptr).isNull());
}

TEST_F(Anchors, ByNameTheyAreMadeWithTheirArgumentsAndNameTheirSides) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("vexel.addons.ui.Anchor");
  ASSERT_TRUE(cls);
  rt::Value args[] = {1, 2, "left", "top", "right", "bottom"};
  auto a = rt::Type::createInstance(cls, args).as<Anchor>();
  ASSERT_TRUE(a);
  expectSix(a, {1, 2, "left", "top", "right", "bottom"});
  EXPECT_EQ(rt::Reflect::getStatic(*cls, "UNKNOWN", rt::Access::Property)->toText().text(), "unknown");
  EXPECT_EQ(rt::Reflect::getStatic(*cls, "BOTTOM", rt::Access::Property)->toText().text(), "bottom");
  // Here the order is offset, side, flush.
  rt::Value pointArgs[] = {3, "center", "left"};
  auto p = rt::Type::createInstance(rt::Type::resolveClass("vexel.addons.ui.AnchorPoint"), pointArgs).as<AnchorPoint>();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->flush.text(), "left");
  const rt::Value flip[] = {rt::Value("top")};
  EXPECT_EQ(rt::Reflect::callNamed(rt::Value(a), "flipAnchorSide", flip).toText().text(), "bottom");
}

}  // namespace
