/*
 * Checks the queries, walks, sorting and iterators of a group against hand-built slot layouts.
 * Most tests start the engine harness, build a group through a helper that can leave null slots,
 * run one operation, and compare the result by identity or slot index. Walks report into a
 * recorder, while predicates are closures handed over as dynamic values. Some checks repeat a call
 * by name, which also exercises omitted and null arguments. Liveness cases rest on two separate
 * flags, alive and exists, so the fixtures differ in which of them is cleared.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "runtime/Record.h"
#include "support/ThrownText.h"
#include "vexel/VxG.h"
#include "vexel/VxObject.h"
#include "vexel/group/VxGroup.h"
#include "vexel/math/VxRandom.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/util/VxSort.h"

using namespace vexel;
using group::VxTypedGroup;
using group::VxTypedGroupIterator;
using rt::Value;

namespace group_fixture {

// Stands in for a sprite group: kind code 4 and its members in an inner "group".
class FakeSpriteGroup : public VxBasic {
  // Recursive walks are expected to enter the inner `group` of this object although it is not a
  // VxTypedGroup itself. Both the kind code and the field are set up for that.
  RT_CLASS(FakeSpriteGroup, VxBasic, "fixture.group.FakeSpriteGroup")
 public:
  rt::Ref<VxTypedGroup> group;
  void construct() {
    VxBasic::construct();
    group = rt::make<VxTypedGroup>();
    vexelType = 4;
  }
};
RT_REGISTER(FakeSpriteGroup)
void FakeSpriteGroup::bind(rt::ClassBuilder<FakeSpriteGroup>& c) { c.field("group", &FakeSpriteGroup::group); }

// Adds no behaviour; it gives the class filters a type to match. MoreSpecial below derives from
// it, so a test can tell "this class or a subclass" from "exactly this class".
class Special : public VxBasic {
  RT_CLASS(Special, VxBasic, "fixture.group.Special")
};
RT_REGISTER(Special)
void Special::bind(rt::ClassBuilder<Special>&) {}

class MoreSpecial : public Special {
  RT_CLASS(MoreSpecial, Special, "fixture.group.MoreSpecial")
};
RT_REGISTER(MoreSpecial)
void MoreSpecial::bind(rt::ClassBuilder<MoreSpecial>&) {}

}  // namespace group_fixture

using namespace group_fixture;

namespace {

rt::Ref<VxBasic> living() { return rt::make<VxBasic>(); }
// Clears only `alive` and leaves `exists` true. This is the state that separates getFirstDead,
// which accepts it, from getFirstAvailable, which passes over it.
rt::Ref<VxBasic> deadButExisting() {
  auto b = rt::make<VxBasic>();
  b->alive = false;
  return b;
}
// kill() clears both flags, so this member counts as dead and as available.
rt::Ref<VxBasic> killed() {
  auto b = rt::make<VxBasic>();
  b->kill();
  return b;
}

// A group whose slots are exactly the given ones (null for an empty slot).
rt::Ref<VxTypedGroup> groupOf(std::vector<rt::Ref<VxBasic>> slots) {
  // Fills `members` directly instead of calling add, so nulls and exact positions are kept.
  // `length` has to be raised by hand for each slot, empty ones included, because the group's
  // methods depend on it.
  auto g = rt::make<VxTypedGroup>();
  for (auto& s : slots) {
    g->members->push(s);
    ++g->length;
  }
  return g;
}

// Collects the members a walk passes to it.
struct Visits {
  // Raw pointers, compared by identity. The test must hold its own references while it compares
  // them.
  std::vector<VxBasic*> seen;
  Value fn() {
    // The closure captures `this`, so the Visits object must outlive each use of the returned
    // value and must not be moved meanwhile.
    return rt::closure([this](rt::Args a) {
      seen.push_back(a[0].as<VxBasic>().get());
      return Value();
    });
  }
};

// Dereferences its argument without a null check, so it suits only operations that skip empty
// slots. The answer is wrapped as a real bool, which matters because the searches do not accept
// other truthy values.
Value pred(std::function<bool(VxBasic&)> f) {
  return rt::closure([f](rt::Args a) { return Value(f(*a[0].as<VxBasic>())); });
}
Value callNamed(const Value& target, const char* name, std::vector<Value> args) {
  return rt::Reflect::callNamed(target, name, rt::Args(args));
}
Value createNamed(const rt::ClassInfo* cls, std::vector<Value> args) {
  return rt::Type::createInstance(cls, rt::Args(args));
}

Value acceptAll() { return pred([](VxBasic&) { return true; }); }

}  // namespace

// -1 means the group holds no members at all, while 0 means there are members but none qualifies.
// In the mixed case the null slot is in neither count: two living, and two dead made up of one
// killed and one dead but existing.
TEST(GroupCounts, MinusOneWithoutMembersAndZeroWhenAllFail) {
  vxtest::game();
  struct Case {
    const char* name;
    std::vector<rt::Ref<VxBasic>> slots;
    int living, dead;
  };
  const std::vector<Case> cases = {
      {"no slots", {}, -1, -1},
      {"only empty slots", {nullptr, nullptr}, -1, -1},
      {"only a dead member", {killed()}, 0, 1},
      {"only a living member", {living()}, 1, 0},
      {"dead but existing", {deadButExisting()}, 0, 1},
      {"mixed with gaps", {living(), nullptr, killed(), living(), deadButExisting()}, 2, 2},
  };
  for (const auto& c : cases) {
    auto g = groupOf(c.slots);
    EXPECT_EQ(g->countLiving(), c.living) << c.name;
    EXPECT_EQ(g->countDead(), c.dead) << c.name;
  }
}

TEST(GroupSearches, DeadExistingAndAvailableUseTheFlags) {
  vxtest::game();
  auto lingering = deadButExisting();  // not alive, still exists
  auto gone = killed();                // neither
  auto fresh = living();
  // The order matters: `lingering` stands before `gone`, so a getFirstAvailable that looked only
  // at `alive` would return the wrong one.
  auto g = groupOf({nullptr, fresh, lingering, gone});

  EXPECT_EQ(g->getFirstDead(), lingering);
  EXPECT_EQ(g->getFirstAvailable(), gone);  // the lingering one still exists
  EXPECT_EQ(g->getFirstAlive(), fresh);
  EXPECT_EQ(g->getFirstExisting(), fresh);
  // The answer is a slot index, so 0 is a hit; a group with no empty slot gives -1, as checked at
  // the end.
  EXPECT_EQ(g->getFirstNull(), 0);

  Visits dead;
  g->forEachDead(dead.fn());
  EXPECT_EQ(dead.seen, (std::vector<VxBasic*>{lingering.get(), gone.get()}));
  Visits existing;
  g->forEachExists(existing.fn());
  EXPECT_EQ(existing.seen, (std::vector<VxBasic*>{fresh.get(), lingering.get()}));

  auto g2 = groupOf({gone});
  EXPECT_EQ(g2->getFirstDead(), gone);
  EXPECT_EQ(g2->getFirstAvailable(), gone);
  EXPECT_FALSE(g2->getFirstAlive());
  EXPECT_FALSE(g2->getFirstExisting());
  EXPECT_EQ(g2->getFirstNull(), -1);
}

TEST(GroupSearches, PredicatesCountOnlyATrueAnswerAndLastWalksBackwards) {
  vxtest::game();
  auto a = living(), b = living(), c = living();
  // Slots are a=0, null=1, b=2, c=3, null=4. The trailing null makes the backward searches step
  // over an empty slot before they reach c.
  auto g = groupOf({a, nullptr, b, c, nullptr});
  EXPECT_EQ(g->getLast(acceptAll()), c);
  // Indices count slots, not members: c is the third member but sits at index 3.
  EXPECT_EQ(g->getLastIndex(acceptAll()), 3);
  EXPECT_EQ(g->getFirst(acceptAll()), a);
  EXPECT_EQ(g->getFirstHelper(acceptAll()), a);
  EXPECT_EQ(g->getFirstIndex(pred([&](VxBasic& m) { return &m == b.get(); })), 2);
  // Walking back, slot 4 is empty and c at 3 is refused, so b at 2 is the answer. A forward search
  // would have given a.
  EXPECT_EQ(g->getLast(pred([&](VxBasic& m) { return &m != c.get(); })), b);

  // A truthy number is not true.
  Value one = rt::closure([](rt::Args) { return Value(1); });
  EXPECT_FALSE(g->getFirst(one));
  EXPECT_EQ(g->getFirstIndex(one), -1);
  EXPECT_FALSE(g->getLast(one));
  EXPECT_EQ(g->getLastIndex(one), -1);
  EXPECT_FALSE(g->any(one));
  EXPECT_FALSE(g->every(one));

  // Empty slots never reach a predicate.
  int calls = 0;
  // Answering false each time keeps the search from stopping early, so the count covers the whole
  // walk: five slots, three calls.
  g->getLastIndex(pred([&](VxBasic&) { ++calls; return false; }));
  EXPECT_EQ(calls, 3);
}

TEST(GroupSearches, AnyAndEveryStopAtTheDecidingMember) {
  vxtest::game();
  auto empty = groupOf({nullptr});
  // With no members to ask, every is true even for a predicate that refuses everything, and any is
  // false even for one that accepts everything.
  EXPECT_TRUE(empty->every(pred([](VxBasic&) { return false; })));
  EXPECT_FALSE(empty->any(acceptAll()));

  auto a = living(), b = killed(), c = living();
  auto g = groupOf({a, b, c});
  std::vector<VxBasic*> asked;
  auto isAlive = pred([&](VxBasic& m) { asked.push_back(&m); return m.alive; });
  EXPECT_FALSE(g->every(isAlive));
  // b is dead and settles the answer, so c must not be asked.
  EXPECT_EQ(asked, (std::vector<VxBasic*>{a.get(), b.get()}));
  // Both predicates write to the same list, so it is emptied between the two checks.
  asked.clear();
  auto isDeadPred = pred([&](VxBasic& m) { asked.push_back(&m); return !m.alive; });
  EXPECT_TRUE(g->any(isDeadPred));
  EXPECT_EQ(asked, (std::vector<VxBasic*>{a.get(), b.get()}));
  // a and c pass because they exist; b no longer exists but passes because it is dead.
  EXPECT_TRUE(g->every(pred([](VxBasic& m) { return m.exists || !m.alive; })));
}

TEST(GroupWalks, RecursionVisitsNestedMembersBeforeTheirGroup) {
  vxtest::game();
  auto sprites = rt::make<FakeSpriteGroup>();
  auto s1 = living(), s2 = living();
  sprites->group->add(s1);
  sprites->group->add(s2);
  auto inner = rt::make<VxTypedGroup>();
  auto i1 = living();
  inner->add(i1);
  auto top = living();
  auto g = groupOf({top, nullptr, sprites, inner});

  Visits deep;
  g->forEach(deep.fn(), true);
  // Each nested group's members come just before the group itself: s1 and s2 before `sprites`, i1
  // before `inner`.
  EXPECT_EQ(deep.seen, (std::vector<VxBasic*>{top.get(), s1.get(), s2.get(), sprites.get(), i1.get(), inner.get()}));

  Visits flat;
  g->forEach(flat.fn());
  // Without the recursion flag the nested groups are still passed to the function, as plain
  // members.
  EXPECT_EQ(flat.seen, (std::vector<VxBasic*>{top.get(), sprites.get(), inner.get()}));

  // A nested group that fails the test is not entered.
  inner->alive = false;
  Visits alive;
  g->forEachAlive(alive.fn(), true);
  // i1 is still alive but is missing, because its dead parent is not entered.
  EXPECT_EQ(alive.seen, (std::vector<VxBasic*>{top.get(), s1.get(), s2.get(), sprites.get()}));
}

TEST(GroupWalks, OfTypeEntersNestedGroupsOfAnyClassAndCountsSubclasses) {
  vxtest::game();
  auto special = rt::make<Special>();
  auto deeper = rt::make<MoreSpecial>();
  auto plain = living();
  auto inner = rt::make<VxTypedGroup>();
  inner->add(plain);
  inner->add(deeper);
  auto g = groupOf({inner, special, living()});

  Visits deep;
  g->forEachOfType(&Special::staticClass(), deep.fn(), true);
  // `inner` is not a Special, so it is not reported, yet it is still searched. `plain` is filtered
  // out and `deeper` counts through its base class.
  EXPECT_EQ(deep.seen, (std::vector<VxBasic*>{deeper.get(), special.get()}));

  Visits flat;
  g->forEachOfType(&Special::staticClass(), flat.fn());
  EXPECT_EQ(flat.seen, (std::vector<VxBasic*>{special.get()}));

  // By name, the class comes as a class value.
  Visits named;
  callNamed(Value(g), "forEachOfType", {Special::staticClass().asValue(), named.fn(), Value(true)});
  EXPECT_EQ(named.seen, deep.seen);
}

TEST(GroupWalks, SeeMembersAddedDuringTheWalkAndSkipAfterASplice) {
  vxtest::game();
  auto a = living(), b = living(), c = living(), late = living();
  // No slot is empty, so the later add must append `late` at index 3, ahead of the walk. With a
  // gap it could land in a slot already passed.
  auto g = groupOf({a, b, c});
  Visits adding;
  Value addOnce = rt::closure([&](rt::Args args) {
    adding.seen.push_back(args[0].as<VxBasic>().get());
    if (args[0].as<VxBasic>() == a) g->add(late);
    return Value();
  });
  g->forEach(addOnce);
  EXPECT_EQ(adding.seen, (std::vector<VxBasic*>{a.get(), b.get(), c.get(), late.get()}));

  auto h = groupOf({a, b, c});
  Visits splicing;
  Value spliceSelf = rt::closure([&](rt::Args args) {
    auto m = args[0].as<VxBasic>();
    splicing.seen.push_back(m.get());
    // Splicing a out moves b from index 1 to 0 while the walk goes on to index 1, which now holds
    // c. That is why b is never seen.
    if (m == a) h->remove(a, true);
    return Value();
  });
  h->forEach(spliceSelf);
  EXPECT_EQ(splicing.seen, (std::vector<VxBasic*>{a.get(), c.get()}));
}

TEST(GroupWalks, MissingFunctionsAndDestroyedGroups) {
  vxtest::game();
  // Nothing to pass the function to: no error.
  auto none = groupOf({nullptr});
  EXPECT_NO_THROW(none->forEach(Value()));
  EXPECT_NO_THROW(none->getFirst(Value()));
  EXPECT_TRUE(none->every(Value()));

  // The leading null shows that the error comes from the first real member, not from the first
  // slot.
  auto g = groupOf({nullptr, living()});
  EXPECT_EQ(vxtest::thrownText([&] { g->forEach(Value()); }), "Null Function Pointer");
  EXPECT_EQ(vxtest::thrownText([&] { g->any(Value()); }), "Null Function Pointer");
  EXPECT_EQ(vxtest::thrownText([&] { g->getLast(Value()); }), "Null Function Pointer");

  // After destroy a valid function no longer helps: the group itself fails, with a different
  // message from the missing function.
  g->destroy();
  EXPECT_EQ(vxtest::thrownText([&] { g->forEach(acceptAll()); }), "Null Object Reference");
  EXPECT_EQ(vxtest::thrownText([&] { g->countLiving(); }), "Null Object Reference");
  EXPECT_EQ(vxtest::thrownText([&] { g->getLastIndex(acceptAll()); }), "Null Object Reference");
  EXPECT_EQ(vxtest::thrownText([&] { g->getRandom(); }), "Null Object Reference");
  EXPECT_EQ(vxtest::thrownText([&] { g->iterator(); }), "Null Object Reference");
}

TEST(GroupRandom, StartAndEndAreSlotIndicesBothIncluded) {
  vxtest::game();
  std::vector<rt::Ref<VxBasic>> slots;
  for (int i = 0; i < 5; ++i) slots.push_back(living());
  auto five = groupOf(slots);
  auto three = groupOf({slots[0], slots[1], slots[2]});
  auto slotOf = [&](const rt::Ref<VxTypedGroup>& g, rt::Ref<VxBasic> m) { return g->indexOf(m.get()); };

  struct Case {
    const char* name;
    rt::Ref<VxTypedGroup> group;
    int start, end;
    std::set<int> allowed;
  };
  // An end of 0 stands for the last slot, so (2, 0) on five slots covers 2 to 4. A start of 5 on
  // three slots is pulled back to 2, -4 is raised to 0, and a reversed pair such as (3, 1) is
  // swapped.
  const std::vector<Case> cases = {
      {"start past the end", three, 5, 0, {2}},
      {"start 2, end to the last slot", five, 2, 0, {2, 3, 4}},
      {"start 2, end 3", five, 2, 3, {2, 3}},
      {"negative start", five, -4, 1, {0, 1}},
      {"end before start", five, 3, 1, {1, 2, 3}},
      {"defaults", five, 0, 0, {0, 1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    std::set<int> seen;
    // Comparing the full set checks both directions: no slot outside the range is drawn, and both
    // ends are reached. If the draws are even, the chance that 200 of them miss one of five slots
    // is about 2 in 10^19.
    for (int n = 0; n < 200; ++n) seen.insert(slotOf(c.group, c.group->getRandom(c.start, c.end)));
    EXPECT_EQ(seen, c.allowed) << c.name;
  }

  EXPECT_FALSE(groupOf({})->getRandom());
  // The drawn slot may be empty, and then the result is null rather than another draw or an error.
  EXPECT_FALSE(groupOf({nullptr})->getRandom());
}

TEST(GroupRandom, DrawsFromTheSharedGenerator) {
  vxtest::game();
  std::vector<rt::Ref<VxBasic>> slots;
  for (int i = 0; i < 8; ++i) slots.push_back(living());
  auto g = groupOf(slots);
  VxG::random->set_initialSeed(1234);
  std::vector<VxBasic*> first;
  for (int i = 0; i < 6; ++i) first.push_back(g->getRandom().get());
  // Setting the same seed again must replay the same picks, which holds only if getRandom draws
  // from this generator. Six picks from eight slots would agree by luck about once in 262,144
  // runs.
  VxG::random->set_initialSeed(1234);
  std::vector<VxBasic*> again;
  for (int i = 0; i < 6; ++i) again.push_back(g->getRandom().get());
  EXPECT_EQ(first, again);
}

TEST(GroupSort, ByYIsStableInBothOrders) {
  vxtest::game();
  auto at = [](double y) { return rt::make<VxObject>(0.0, y); };
  auto low = at(1), midA = at(5), midB = at(5), high = at(9);
  // midA stands before midB and both have y 5, so their relative order shows whether equal entries
  // keep their places.
  auto g = groupOf({midA, high, low, midB});
  Value byY = *rt::Reflect::getStatic(util::VxSort::staticClass(), "byY");

  g->sort(byY);  // ascending by default
  EXPECT_EQ(g->members->items(), (std::vector<rt::Ref<VxBasic>>{low, midA, midB, high}));
  g->sort(byY, util::VxSort::DESCENDING);
  // Descending order is not the ascending list reversed: reversing would put midB ahead of midA.
  EXPECT_EQ(g->members->items(), (std::vector<rt::Ref<VxBasic>>{high, midA, midB, low}));
  EXPECT_EQ(g->length, 4);

  // By name, an omitted order is ascending.
  callNamed(Value(g), "sort", {byY});
  EXPECT_EQ(g->members->items(), (std::vector<rt::Ref<VxBasic>>{low, midA, midB, high}));
}

TEST(GroupSort, EmptySlotsReachTheComparisonAndNoAnswerIsEqual) {
  vxtest::game();
  auto a = living(), b = living();
  auto g = groupOf({a, nullptr, b});
  std::vector<int> orders;
  int nullsSeen = 0;
  // Empty slots last; the order argument comes first.
  Value nullsLast = rt::closure([&](rt::Args args) {
    orders.push_back(args[0].toInt());
    bool emptyA = args[1].isNull(), emptyB = args[2].isNull();
    nullsSeen += emptyA + emptyB;
    // 0 when both are empty or both are filled; otherwise the empty one sorts later, with 1 if it
    // is the first and -1 if it is the second.
    return Value(emptyA == emptyB ? 0 : emptyA ? 1 : -1);
  });
  // 7 is neither named order; it only shows that the argument reaches the comparison unchanged.
  g->sort(nullsLast, 7);
  EXPECT_EQ(g->members->items(), (std::vector<rt::Ref<VxBasic>>{a, b, nullptr}));
  EXPECT_GT(nullsSeen, 0);
  for (int o : orders) EXPECT_EQ(o, 7);

  // byY puts the empty slots after every member, in either order; the members keep theirs.
  std::vector<rt::Ref<VxBasic>> many;
  // i % 17 == 3 holds for 3, 20 and 37, giving three empty slots and 37 members. The y values fall
  // from 40 and are all different, so the strict comparisons below are valid.
  for (int i = 0; i < 40; ++i) many.push_back(i % 17 == 3 ? nullptr : rt::make<VxObject>(0.0, double(40 - i)));
  Value byY = *rt::Reflect::getStatic(util::VxSort::staticClass(), "byY");
  for (int32_t order : {util::VxSort::ASCENDING, util::VxSort::DESCENDING}) {
    auto big = groupOf(many);
    big->sort(byY, order);
    const auto& sorted = big->members->items();
    ASSERT_EQ(sorted.size(), many.size());
    for (size_t i = 0; i + 1 < sorted.size(); ++i) {
      // An empty next slot needs no check. If the next slot is filled, this one must be too, which
      // catches any null placed before a member.
      if (!sorted[i + 1]) continue;
      ASSERT_TRUE(sorted[i]) << "an empty slot before a member at " << i;
      const double y = rt::dynamicCast<VxObject>(sorted[i])->y, next = rt::dynamicCast<VxObject>(sorted[i + 1])->y;
      // The ascending constant is negative, so order < 0 selects rising y.
      EXPECT_TRUE(order < 0 ? y < next : y > next) << i;
    }
    EXPECT_FALSE(sorted[sorted.size() - 3]);  // three empty slots, last
  }

  // A function with no answer keeps the order.
  auto h = groupOf({b, a});
  // A null answer is taken as 0, so b stays ahead of a.
  h->sort(rt::closure([](rt::Args) { return Value(); }));
  EXPECT_EQ(h->members->items(), (std::vector<rt::Ref<VxBasic>>{b, a}));
}

TEST(GroupIterator, SkipsEmptyAndFilteredSlots) {
  vxtest::game();
  auto a = living(), b = living();
  auto g = groupOf({a, nullptr, b});

  auto all = g->iterator();
  EXPECT_TRUE(all->hasNext());
  EXPECT_TRUE(all->hasNext());  // asking again does not advance
  EXPECT_EQ(all->next(), a);
  EXPECT_EQ(all->next(), b);
  EXPECT_FALSE(all->hasNext());
  // Running past the end gives null and does not throw.
  EXPECT_FALSE(all->next());

  auto notA = g->iterator(pred([&](VxBasic& m) { return &m != a.get(); }));
  EXPECT_EQ(notA->next(), b);  // next skips on its own
  EXPECT_FALSE(notA->next());
}

TEST(GroupIterator, WalkEndsAtTheLengthItWasMadeWith) {
  vxtest::game();
  auto a = living(), b = living(), late = living();
  auto g = groupOf({a, b});
  auto it = g->iterator();
  // The iterator recorded a length of 2 when it was made, so `late` at index 2 lies beyond its
  // end.
  g->add(late);
  EXPECT_EQ(it->next(), a);
  EXPECT_EQ(it->next(), b);
  EXPECT_FALSE(it->hasNext());

  auto cleared = g->iterator();
  EXPECT_EQ(cleared->next(), a);
  // One member has been taken from a recorded length of 3. Clearing the group must end the walk
  // early instead of failing on the slots that are gone.
  g->clear();
  EXPECT_FALSE(cleared->hasNext());
  EXPECT_FALSE(cleared->next());

  // Keeps its own array when the group is given another.
  auto h = groupOf({a});
  auto kept = h->iterator();
  h->members = rt::newArray<rt::Ref<VxBasic>>({b});
  EXPECT_EQ(kept->next(), a);
}

TEST(GroupIterator, ByName) {
  vxtest::game();
  auto a = living(), b = living();
  auto list = rt::newArray<rt::Ref<VxBasic>>({nullptr, a, b});
  auto cls = rt::Type::resolveClass("vexel.group.VxTypedGroupIterator");
  ASSERT_TRUE(cls);
  Value it = createNamed(cls, {Value(list), pred([&](VxBasic& m) { return &m == b.get(); })});
  // The length counts slots, so the leading null is included.
  EXPECT_EQ(rt::Reflect::field(it, "_length").toInt(), 3);
  EXPECT_TRUE(callNamed(it, "hasNext", {}).asBool());
  // hasNext moves the cursor up to the next accepted slot and leaves it there: 0 is empty, a at 1
  // is refused, b at 2 is waiting for next.
  EXPECT_EQ(rt::Reflect::field(it, "_cursor").toInt(), 2);
  EXPECT_EQ(callNamed(it, "next", {}).as<VxBasic>(), b);
  EXPECT_TRUE(callNamed(it, "next", {}).isNull());

  EXPECT_EQ(vxtest::thrownText([&] { createNamed(cls, {Value(), Value()}); }), "Null Object Reference");
}

TEST(GroupIterator, KeyValueYieldsEverySlotIncludingEmptyOnes) {
  vxtest::game();
  auto a = living(), late = living();
  auto g = groupOf({a, nullptr});
  auto it = g->keyValueIterator();
  std::vector<std::pair<int, VxBasic*>> seen;
  bool added = false;
  while (it->hasNext()) {
    auto r = it->next().as<rt::Record>();
    ASSERT_TRUE(r);
    seen.emplace_back(r->get("key").toInt(), r->get("value").as<VxBasic>().get());
    // The flag limits this to one append; appending on every step would keep the loop running
    // forever.
    if (!added) {
      // Reads the current length before each step: a member appended now is yielded.
      g->members->push(late);
      added = true;
    }
  }
  EXPECT_EQ(seen, (std::vector<std::pair<int, VxBasic*>>{{0, a.get()}, {1, nullptr}, {2, late.get()}}));
}

TEST(GroupQueries, AnswerByName) {
  vxtest::game();
  auto special = rt::make<Special>();
  special->kill();
  auto sub = rt::make<MoreSpecial>();
  sub->kill();
  auto g = groupOf({sub, special, living()});
  Value gv(g);
  Value specialClass = Special::staticClass().asValue();
  // `sub` comes first and is accepted as a subclass. With the second argument true, as in the next
  // call, only the exact class matches, so `special` is returned instead.
  EXPECT_EQ(callNamed(gv, "getFirstAvailable", {specialClass}).as<VxBasic>(), sub);
  EXPECT_EQ(callNamed(gv, "getFirstAvailable", {specialClass, Value(true)}).as<VxBasic>(), special);
  // An exact match against a null class finds nothing.
  EXPECT_TRUE(callNamed(gv, "getFirstAvailable", {Value(), Value(true)}).isNull());
  EXPECT_EQ(callNamed(gv, "countDead", {}).toInt(), 2);
  EXPECT_EQ(callNamed(gv, "getFirstNull", {}).toInt(), -1);
  EXPECT_EQ(callNamed(gv, "getLastIndex", {acceptAll()}).toInt(), 2);
  // The start of 5 is pulled back to the last slot, 2, and the omitted end also means the last
  // slot, so the draw has one possible result.
  EXPECT_EQ(callNamed(gv, "getRandom", {Value(5)}).as<VxBasic>(), g->members->get(2));
  EXPECT_TRUE(callNamed(gv, "getRandom", {Value(), Value(0)}).as<VxBasic>());  // null takes the defaults
  EXPECT_EQ(callNamed(gv, "getRandom", {Value(1), Value(1)}).as<VxBasic>(), g->members->get(1));
  auto it = callNamed(gv, "iterator", {});
  EXPECT_EQ(callNamed(it, "next", {}).as<VxBasic>(), sub);
  auto kv = callNamed(gv, "keyValueIterator", {});
  EXPECT_EQ(callNamed(kv, "next", {}).as<rt::Record>()->get("key").toInt(), 0);
  // These names are only checked for being reachable by reflection; they are not called here.
  for (const char* name : {"forEach", "forEachAlive", "forEachDead", "forEachExists", "getFirst", "getFirstHelper",
                           "getFirstAlive", "getFirstDead", "getFirstExisting", "getFirstIndex", "getLast",
                           "countLiving", "any", "every"})
    EXPECT_FALSE(rt::Reflect::field(gv, name).isNull()) << name;
}
