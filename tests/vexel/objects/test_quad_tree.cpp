/*
 * Drives vexel's world collision queries, VxG::overlap and VxG::collide, and the VxQuadTree and
 * VxLinkedList nodes under them. Most cases build named objects, run a query with a logging
 * callback and compare the logged pairs, including their order. The remaining cases call the tree
 * and list nodes directly to check smallest sides, free lists and access by name. World bounds,
 * divisions, the free lists and the running pass's callbacks are static state shared between
 * tests, so the fixture restores the world settings. VxQuadTree::divisions is not restored, so a
 * test that builds a root itself sets it first.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/ThrownText.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxObject.h"
#include "vexel/VxState.h"
#include "vexel/group/VxGroup.h"
#include "vexel/math/VxRect.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/system/VxLinkedList.h"
#include "vexel/system/VxQuadTree.h"

using namespace vexel;
using group::VxTypedGroup;
using system::VxLinkedList;
using system::VxQuadTree;

namespace {

// The world of a 1280 x 720 game, six divisions, and a log of the pairs the callbacks see.
class QuadTree : public ::testing::Test {
 protected:
  void SetUp() override {
    vxtest::game();
    auto& b = VxG::worldBounds;
    saved_ = {b->x, b->y, b->width, b->height};
    savedDivisions_ = VxG::worldDivisions;
    // Ten units of margin surround the 1280 x 720 view on each side, so the world runs from -10 to
    // 1290 across and from -10 to 730 down.
    b->set(-10, -10, 1300, 740);
    VxG::worldDivisions = 6;
  }
  void TearDown() override {
    VxG::worldBounds->set(saved_[0], saved_[1], saved_[2], saved_[3]);
    VxG::worldDivisions = savedDivisions_;
  }

  // The name is filed under the object's address without keeping the object alive. If a released
  // object's address is reused, the assignment replaces the old name.
  rt::Ref<VxObject> named(const std::string& name, double x, double y, double w, double h) {
    auto o = rt::make<VxObject>(x, y, w, h);
    names_[o.get()] = name;
    return o;
  }
  // Members are added in the order given, and the expected pair lists depend on that order.
  rt::Ref<VxTypedGroup> group(std::initializer_list<rt::Ref<VxObject>> members) {
    auto g = rt::make<VxTypedGroup>();
    for (const auto& m : members) g->add(m);
    return g;
  }
  // A notify callback that logs "first-second".
  rt::Value notifier() {
    // The closure captures the fixture by pointer, so it must not be called after the test ends.
    // An object not made by named() would be logged with an empty name.
    return rt::closure([this](rt::Args a) {
      pairs.push_back(names_[a[0].as<VxObject>().get()] + "-" + names_[a[1].as<VxObject>().get()]);
      return rt::Value();
    });
  }

  std::vector<std::string> pairs;

 private:
  std::map<VxObject*, std::string> names_;
  std::vector<double> saved_;
  int32_t savedDivisions_ = 0;
};

TEST_F(QuadTree, SmallestDivisibleSideFollowsTheWorldAndDivisions) {
  VxQuadTree::divisions = 6;
  auto root = VxQuadTree::recycle(-10, -10, 1300, 740);
  // The smallest side fits the sum of the world's sides over twice the divisions: (1300 + 740) /
  // (2 * 6) = 170.
  EXPECT_EQ(VxQuadTree::_min, 170);
  EXPECT_TRUE(root->_canSubdivide);
  EXPECT_DOUBLE_EQ(root->_midpointX, 640);
  EXPECT_DOUBLE_EQ(root->_bottomEdge, 730);
  // Each level halves both sides. Level 2, at 325 x 185, is still above 170 both ways and may
  // split, while level 3, at 162.5 x 92.5, is below it both ways and may not.
  auto level1 = VxQuadTree::recycle(-10, -10, 650, 370, root);
  auto level2 = VxQuadTree::recycle(-10, -10, 325, 185, level1);
  auto level3 = VxQuadTree::recycle(-10, -10, 162.5, 92.5, level2);
  EXPECT_TRUE(level1->_canSubdivide);
  EXPECT_TRUE(level2->_canSubdivide);
  EXPECT_FALSE(level3->_canSubdivide);
  EXPECT_EQ(VxQuadTree::_min, 170);  // only a root computes it
  for (auto t : {level3, level2, level1, root}) t->destroy();
}

TEST_F(QuadTree, ZeroOrNegativeDivisionsCountAsOne) {
  // Deliberate deviation: a count of 0 would give a smallest side of 0 and endless
  // subdivision; it is treated as 1 where the smallest side is computed.
  for (int32_t d : {0, -3}) {
    VxQuadTree::divisions = d;
    auto root = VxQuadTree::recycle(-10, -10, 1300, 740);
    // With one division the smallest side is 2040 / 2 = 1020, for 0 and for -3 alike.
    EXPECT_EQ(VxQuadTree::_min, 1020) << d;
    // The stored count keeps the caller's value, as the correction applies just to the
    // computation.
    EXPECT_EQ(VxQuadTree::divisions, d);
    root->destroy();
  }
  VxG::worldDivisions = 0;
  auto a = named("a", 0, 0, 10, 10);
  auto b = named("b", 5, 5, 10, 10);
  EXPECT_TRUE(VxG::overlap(group({a, b}), nullptr, notifier()));
  EXPECT_EQ(VxG::worldDivisions, 0);
  EXPECT_EQ(pairs, std::vector<std::string>{"a-b"});
}

TEST_F(QuadTree, OneGroupTestsEachPairOnceAndSkipsWhatCannotCollide) {
  auto a = named("a", 0, 0, 10, 10);
  auto b = named("b", 5, 5, 10, 10);
  auto c = named("c", 8, 8, 10, 10);
  auto gone = named("gone", 1, 1, 10, 10);
  gone->exists = false;
  auto ghost = named("ghost", 1, 1, 10, 10);
  ghost->allowCollisions = 0;
  auto negative = named("negative", 1, 1, 10, 10);
  negative->allowCollisions = -1;  // stored, never tested
  // These two overlap each other but start at 2000 and 2003, beyond the world's right edge at
  // 1290, so the pair must not be reported.
  auto outside = named("outside", 2000, 2000, 10, 10);
  auto farAway = named("farAway", 2003, 2003, 10, 10);
  EXPECT_TRUE(VxG::overlap(group({a, gone, b, ghost, negative, c, outside, farAway}), nullptr, notifier()));
  // All three pairs meet: a ends at 10 and c starts at 8, so even a and c share two units each
  // way.
  EXPECT_EQ(pairs, (std::vector<std::string>{"a-b", "a-c", "b-c"}));
}

// Empty slots a script wrote into a group's member list: the tree and an object's own overlap
// tests pass them over.
TEST_F(QuadTree, EmptySlotsOfAGroupArePassedOver) {
  auto a = named("a", 0, 0, 10, 10);
  auto b = named("b", 5, 5, 10, 10);
  auto g = group({a, named("emptied", 3, 3, 10, 10), b});
  // One gap sits between two live members and the other at the end, so the walk must continue past
  // a null as well as finish on one.
  g->members->set(1, nullptr);
  g->members->push(nullptr);
  EXPECT_TRUE(VxG::overlap(g, nullptr, notifier()));
  EXPECT_EQ(pairs, std::vector<std::string>{"a-b"});
  // The group with gaps is now the first of two. Here b spans 5 to 15 and c starts at 12, so there
  // is a real hit behind the empty slot.
  EXPECT_TRUE(VxG::overlap(g, group({named("c", 12, 12, 5, 5)}), notifier()));
  auto probe = rt::make<VxObject>(13, 13, 1, 1);
  // The probe covers 13 to 14, which lies inside b but outside a, so the test has to get past the
  // emptied slot to find it.
  EXPECT_TRUE(probe->overlaps(g));
  EXPECT_FALSE(probe->overlapsAt(40, 40, g));
  EXPECT_TRUE(probe->overlapsAt(1, 1, g));
}

TEST_F(QuadTree, TwoGroupsTestOnlyAcrossAndNeverAnObjectAgainstItself) {
  auto a1 = named("a1", 0, 0, 10, 10);
  auto a2 = named("a2", 2, 2, 10, 10);
  auto b1 = named("b1", 4, 4, 10, 10);
  auto both = named("both", 6, 6, 10, 10);
  EXPECT_TRUE(VxG::overlap(group({a1, a2, both}), group({b1, both}), notifier()));
  // Three members against two give six combinations, less the object that would meet itself. The
  // overlap of a1 with a2 is not reported because both are in the first group.
  EXPECT_EQ(pairs, (std::vector<std::string>{"a1-b1", "a1-both", "a2-b1", "a2-both", "both-b1"}));

  // The same group twice is one group against itself.
  pairs.clear();
  auto g = group({a1, a2});
  EXPECT_TRUE(VxG::overlap(g, g, notifier()));
  EXPECT_EQ(pairs, std::vector<std::string>{"a1-a2"});
}

TEST_F(QuadTree, PairsStoredInAParentAndItsChildrenAreTestedInEach) {
  // x and y cover the world and sit in the root; z is small and goes three levels down,
  // each new child inheriting x and y.
  auto x = named("x", -20, -20, 1400, 800);
  auto y = named("y", -20, -20, 1400, 800);
  auto z = named("z", 0, 0, 5, 5);
  EXPECT_TRUE(VxG::overlap(group({x, y, z}), nullptr, notifier()));
  // The pair x-y is logged once in the root and once at each of the three levels below, four times
  // in all, while z is met just at the deepest level. A notify callback must therefore cope with
  // the same pair more than once in a pass.
  EXPECT_EQ(pairs, (std::vector<std::string>{"x-y", "x-y", "x-y", "x-y", "x-z", "y-z"}));
}

TEST_F(QuadTree, ProcessingCallbackDecidesWhetherAPairCounts) {
  auto a = named("a", 0, 0, 10, 10);
  auto b = named("b", 5, 5, 10, 10);
  int processed = 0;
  // Returning false rejects the pair: notify is not called and the overlap does not count towards
  // the result.
  auto refuse = rt::closure([&](rt::Args) { ++processed; return rt::Value(false); });
  EXPECT_FALSE(VxG::overlap(a, b, notifier(), refuse));
  EXPECT_EQ(processed, 1);
  EXPECT_TRUE(pairs.empty());
  auto accept = rt::closure([&](rt::Args) { return rt::Value(true); });
  EXPECT_TRUE(VxG::overlap(a, b, notifier(), accept));
  EXPECT_EQ(pairs, std::vector<std::string>{"a-b"});
}

TEST_F(QuadTree, SweptBoxesCountMotionButNotSharedEdges) {
  auto left = named("left", 0, 0, 10, 10);
  auto right = named("right", 10, 0, 10, 10);
  // left ends at x = 10 exactly where right begins, and touching edges are not an overlap.
  EXPECT_FALSE(VxG::overlap(left, right, notifier()));
  // Crossing through during the step counts, though the end positions are apart.
  auto bullet = named("bullet", 100, 3, 2, 2);
  // Moving from -50 to 100 with a width of 2, the swept box spans -50 to 102 and so covers left at
  // 0 to 10.
  bullet->last.set(-50, 3);
  EXPECT_TRUE(VxG::overlap(bullet, left, notifier()));
  EXPECT_EQ(pairs, std::vector<std::string>{"bullet-left"});
}

TEST_F(QuadTree, NoArgumentsTestTheCurrentStateAgainstItself) {
  vxtest::resetLoop();  // a fresh state: earlier tests may leave members in the current one
  auto state = vxtest::probe();
  auto a = named("a", 0, 0, 10, 10);
  auto b = named("b", 5, 5, 10, 10);
  state->add(a);
  state->add(b);
  EXPECT_TRUE(VxG::overlap(nullptr, nullptr, notifier()));
  EXPECT_EQ(pairs, std::vector<std::string>{"a-b"});
  state->remove(a, true);
  state->remove(b, true);
}

TEST_F(QuadTree, CollideSeparatesAndNotifiesSeparatedPairs) {
  auto a = named("a", 0, 0, 10, 10);
  a->last.set(-5, 0);
  a->velocity.set(10, 0);
  auto b = named("b", 6, 0, 10, 10);
  auto rest1 = named("rest1", 300, 300, 10, 10);
  auto rest2 = named("rest2", 305, 300, 10, 10);  // overlapping, but neither moved
  // a and b overlap by 10 - 6 = 4 and each gives way by half, so a goes from 0 to -2 and b from 6
  // to 8. Their velocities of 10 and 0 both become the mean, 5. The resting pair overlaps too, but
  // is not separated and so is not notified.
  EXPECT_TRUE(VxG::collide(group({a, b, rest1, rest2}), nullptr, notifier()));
  EXPECT_EQ(pairs, std::vector<std::string>{"a-b"});
  EXPECT_DOUBLE_EQ(a->x, -2);
  EXPECT_DOUBLE_EQ(b->x, 8);
  EXPECT_DOUBLE_EQ(a->velocity->x, 5);
  EXPECT_DOUBLE_EQ(b->velocity->x, 5);
  EXPECT_EQ(a->touching, 0x0010);
  EXPECT_EQ(b->touching, 0x0001);
  EXPECT_DOUBLE_EQ(rest1->x, 300);
}

TEST_F(QuadTree, DestroyReturnsEveryTreeAndTheRootComesBackFirst) {
  VxQuadTree::divisions = 6;
  auto root = VxQuadTree::recycle(-10, -10, 1300, 740);
  root->load(group({named("a", 0, 0, 5, 5), named("b", 1000, 600, 5, 5)}));
  int32_t trees = 0;
  // A std::function is used because the lambda has to call itself by name for the four children. A
  // missing child ends the recursion.
  std::function<void(const VxQuadTree::Ref&)> count = [&](const VxQuadTree::Ref& t) {
    if (!t) return;
    ++trees;
    for (auto* c : {&t->_northWestTree, &t->_northEastTree, &t->_southEastTree, &t->_southWestTree}) count(*c);
  };
  count(root);
  EXPECT_EQ(trees, 7);  // root plus three levels towards each of the two corners
  // Taken after loading, so that nodes drawn from the free list while the tree was built do not
  // disturb the difference.
  int32_t before = VxQuadTree::_NUM_CACHED_QUAD_TREES;
  root->execute();
  root->destroy();
  EXPECT_EQ(VxQuadTree::_NUM_CACHED_QUAD_TREES, before + trees);
  // The root is linked in after its descendants, which puts it at the head, where the next recycle
  // takes it.
  EXPECT_EQ(VxQuadTree::_cachedTreesHead, root);
  EXPECT_FALSE(root->exists);
  EXPECT_FALSE(root->_headA);
  EXPECT_FALSE(VxQuadTree::_object);
  EXPECT_TRUE(VxQuadTree::_processingCallback.isNull());

  // Destroying it again must not link it into the free list twice.
  root->destroy();
  EXPECT_EQ(VxQuadTree::_NUM_CACHED_QUAD_TREES, before + trees);
  // A node linked in while already at the head would point to itself and turn the free list into a
  // cycle.
  EXPECT_NE(root->next, root);

  auto again = VxQuadTree::recycle(0, 0, 10, 10);
  EXPECT_EQ(again, root);
  EXPECT_TRUE(again->exists);
  EXPECT_EQ(VxQuadTree::_NUM_CACHED_QUAD_TREES, before + trees - 1);
  again->destroy();
}

TEST_F(QuadTree, ListNodesFreeTheLastNodeFirstAndNeverTwice) {
  // Emptying the cache first lets the counts below be absolute numbers.
  VxLinkedList::clearCache();
  auto fresh = VxLinkedList::recycle();  // after clearCache: a new node
  EXPECT_TRUE(fresh->exists);
  EXPECT_EQ(VxLinkedList::_NUM_CACHED_VX_LIST, 0);

  auto n1 = VxLinkedList::recycle(), n2 = VxLinkedList::recycle(), n3 = VxLinkedList::recycle();
  n1->next = n2;
  n2->next = n3;
  n1->object = rt::make<VxObject>();
  n3->object = rt::make<VxObject>();
  fresh->destroy();
  // Destroying n1 frees the whole chain, last node first: n3 goes in front of fresh, then n2, then
  // n1. The free list then reads n1, n2, n3, fresh.
  n1->destroy();
  EXPECT_EQ(VxLinkedList::_NUM_CACHED_VX_LIST, 4);
  EXPECT_EQ(VxLinkedList::_cachedListsHead, n1);
  EXPECT_EQ(n1->next, n2);
  EXPECT_EQ(n2->next, n3);
  EXPECT_EQ(n3->next, fresh);
  EXPECT_FALSE(n1->object);
  EXPECT_FALSE(n3->object);
  EXPECT_FALSE(n2->exists);

  // n2 is in the middle of the free list here, so linking it again would corrupt the chain as well
  // as the count.
  n2->destroy();  // already free
  EXPECT_EQ(VxLinkedList::_NUM_CACHED_VX_LIST, 4);
  EXPECT_EQ(VxLinkedList::recycle(), n1);
  EXPECT_FALSE(n1->next);
  EXPECT_EQ(VxLinkedList::_cachedListsHead, n2);

  VxLinkedList::clearCache();
  EXPECT_FALSE(VxLinkedList::_cachedListsHead);
  // Clearing also unlinks the nodes themselves, which shows on n2 because the test still holds it.
  EXPECT_FALSE(n2->next);
  EXPECT_EQ(VxLinkedList::_NUM_CACHED_VX_LIST, 0);
}

TEST_F(QuadTree, RequestsFromInsideACallbackAreRefused) {
  // Deliberate deviation: an inner request would overwrite the running pass's statics; it
  // answers false and calls nothing, also when the tree is driven by name.
  auto a = named("a", 0, 0, 10, 10);
  auto b = named("b", 5, 5, 10, 10);
  auto c = named("c", 8, 8, 10, 10);
  std::vector<bool> inner;
  int innerCalls = 0;
  auto innerNotify = rt::closure([&](rt::Args) { ++innerCalls; return rt::Value(); });
  auto outerNotify = notifier();
  auto notify = rt::closure([&](rt::Args args) {
    // The outer pair is logged before the inner requests run, so a disturbed outer pass would show
    // up in the later pairs.
    rt::call(outerNotify, args);
    inner.push_back(VxG::overlap(a, b, innerNotify));
    inner.push_back(VxG::collide(a, b));
    const rt::Value bounds[] = {0, 0, 100, 100};
    // Recycling, loading and executing a tree through reflection bypasses VxG, so the refusal has
    // to hold in the tree itself.
    auto tree = rt::Reflect::callMethod({}, *rt::Reflect::getStatic(VxQuadTree::staticClass(), "recycle"),
                                        rt::Args(bounds, 4));
    const rt::Value loadArgs[] = {rt::Value(a), rt::Value(b), innerNotify};
    rt::Reflect::callNamed(tree, "load", rt::Args(loadArgs, 3));
    inner.push_back(rt::Reflect::callNamed(tree, "execute", {}).toBool());
    rt::Reflect::callNamed(tree, "destroy", {});
    return rt::Value();
  });
  EXPECT_TRUE(VxG::overlap(group({a, b, c}), nullptr, notify));
  EXPECT_EQ(pairs, (std::vector<std::string>{"a-b", "a-c", "b-c"}));
  EXPECT_EQ(innerCalls, 0);
  // Three outer pairs each make three inner requests, an overlap, a collide and an execute, giving
  // nine refusals.
  EXPECT_EQ(inner, std::vector<bool>(9, false));

  // Outside any callback the same calls work again.
  EXPECT_TRUE(VxG::overlap(a, b, innerNotify));
  EXPECT_EQ(innerCalls, 1);
}

TEST_F(QuadTree, ByNameTreeAndErrors) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("vexel.system.VxQuadTree");
  ASSERT_NE(cls, nullptr);
  VxQuadTree::divisions = 6;
  // The null fifth argument means no parent, so this is a root and recomputes the smallest side:
  // (100 + 50) / 12 = 12.5, kept as 12.
  const rt::Value args[] = {0, 0, 100, 50, rt::Value()};
  auto tree = rt::Type::createInstance(cls, rt::Args(args, 5)).as<VxQuadTree>();
  ASSERT_TRUE(tree);
  EXPECT_TRUE(tree->exists);
  EXPECT_DOUBLE_EQ(tree->_rightEdge, 100);
  EXPECT_EQ(VxQuadTree::_min, 12);
  // A_LIST is usable from C++, as below, but is not exposed by name, unlike the free list's head.
  EXPECT_FALSE(rt::Reflect::getStatic(*cls, "A_LIST").has_value());
  EXPECT_TRUE(rt::Reflect::getStatic(*cls, "_cachedTreesHead").has_value());
  EXPECT_TRUE(rt::Type::resolveClass("vexel.system.VxLinkedList"));

  // Something that is neither a group nor an object cannot be loaded.
  EXPECT_EQ(vxtest::thrownText([&] { tree->add(rt::make<VxBasic>(), VxQuadTree::A_LIST); }), "Null Object Reference");
  EXPECT_EQ(vxtest::thrownText([&] { tree->add(nullptr, VxQuadTree::A_LIST); }), "Null Object Reference");
  tree->destroy();
}

}  // namespace
