#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "support/ThrownText.h"
#include "vexel/VxCamera.h"
#include "vexel/VxSprite.h"
#include "vexel/group/VxContainer.h"
#include "vexel/group/VxSpriteGroup.h"
#include "vexel/math/VxRandom.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/support/LogCapture.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"

using namespace vexel;
using group::VxTypedContainer;
using group::VxTypedGroup;
using rt::Value;

namespace membership_fixture {

// What the hooks, destroys and draws of the fixture classes did, in order.
std::vector<std::string> journal;

// A member with a name; its destroy and draw are journalled.
class Named : public VxBasic {
  RT_CLASS(Named, VxBasic, "fixture.membership.Named")
 public:
  std::string name;
  CameraList defaultsWhenDrawn;
  void destroy() override {
    journal.push_back("destroy " + name);
    VxBasic::destroy();
  }
  void draw() override {
    journal.push_back("draw " + name);
    defaultsWhenDrawn = VxCamera::_defaultCameras;
  }
  void update(double elapsed) override { journal.push_back("update " + name + " " + std::to_string(elapsed)); }
};
RT_REGISTER(Named)
void Named::bind(rt::ClassBuilder<Named>& c) { c.constructor<>(); }

class SubNamed : public Named {
  RT_CLASS(SubNamed, Named, "fixture.membership.SubNamed")
};
RT_REGISTER(SubNamed)
void SubNamed::bind(rt::ClassBuilder<SubNamed>& c) { c.constructor<>(); }

std::string nameOf(const rt::Ref<VxBasic>& m) {
  if (!m) return "_";
  auto n = rt::dynamicCast<Named>(m);
  return n ? n->name : "?";
}

// A group whose hooks journal the member and the length they see.
class ProbeGroup : public VxTypedGroup {
  RT_CLASS(ProbeGroup, VxTypedGroup, "fixture.membership.ProbeGroup")
 public:
  void onMemberAdd(rt::Ref<VxBasic> m) override {
    journal.push_back("+" + nameOf(m) + " at length " + std::to_string(length));
    VxTypedGroup::onMemberAdd(m);
  }
  void onMemberRemove(rt::Ref<VxBasic> m) override {
    journal.push_back("-" + nameOf(m) + " at length " + std::to_string(length));
    VxTypedGroup::onMemberRemove(m);
  }
};
RT_REGISTER(ProbeGroup)
void ProbeGroup::bind(rt::ClassBuilder<ProbeGroup>&) {}

}  // namespace membership_fixture

using namespace membership_fixture;

namespace {

rt::Ref<Named> named(const std::string& name) {
  auto n = rt::make<Named>();
  n->name = name;
  return n;
}

// The slots as "a,_,c" ("_" for an empty slot).
std::string slots(const rt::Ref<VxTypedGroup>& g) {
  std::string out;
  for (int32_t i = 0; i < g->members->length(); ++i) out += (i ? "," : "") + nameOf(g->members->get(i));
  return out;
}

// A probe group limited to maxSize whose slots are exactly the given ones; the journal starts empty.
rt::Ref<ProbeGroup> probeOf(std::vector<rt::Ref<VxBasic>> content, int32_t maxSize = 0) {
  auto g = rt::make<ProbeGroup>(maxSize);
  for (auto& m : content) {
    g->members->push(m);
    ++g->length;
  }
  journal.clear();
  return g;
}

using vxtest::LogCapture;

Value callNamed(const Value& target, const char* name, std::vector<Value> args) {
  return rt::Reflect::callNamed(target, name, rt::Args(args));
}

// A listener that journals what it receives under a label.
Value listener(const std::string& label) {
  return rt::closure([label](rt::Args a) {
    journal.push_back(label + " " + nameOf(a[0].as<VxBasic>()));
    return Value();
  });
}

class GroupMembers : public ::testing::Test {
 protected:
  void SetUp() override {
    vxtest::game();
    journal.clear();
  }
};

TEST_F(GroupMembers, NullIsRefusedWithAWarningAndAMemberIsNotAddedTwice) {
  LogCapture log;
  auto g = probeOf({});
  EXPECT_FALSE(g->add(nullptr));
  EXPECT_FALSE(g->insert(0, nullptr));
  EXPECT_TRUE(log.saw("Cannot add a `null` object to a VxGroup."));
  EXPECT_TRUE(log.saw("Cannot insert a `null` object into a VxGroup."));
  EXPECT_EQ(g->length, 0);

  auto a = named("a"), b = named("b");
  g->add(a);
  g->add(b);
  journal.clear();
  EXPECT_EQ(g->add(a), a);
  EXPECT_EQ(g->insert(1, b), b);
  EXPECT_EQ(g->insert(-1, a), a);
  EXPECT_EQ(slots(g), "a,b");
  EXPECT_EQ(g->length, 2);
  EXPECT_TRUE(journal.empty());

  // A member standing after an empty slot is still found, not added into the gap.
  auto gaps = probeOf({a, nullptr, b});
  journal.clear();
  EXPECT_EQ(gaps->add(b), b);
  EXPECT_EQ(slots(gaps), "a,_,b");
  EXPECT_TRUE(journal.empty());
}

// A script adding the screen to itself, or a layer to a group inside it: refused with
// one line, and the passes over the groups still end.
TEST_F(GroupMembers, AGroupRefusesItselfAndEveryGroupThatHoldsIt) {
  auto top = rt::make<VxTypedGroup>();
  auto layer = rt::make<VxTypedGroup>();
  auto sprites = rt::make<group::VxSpriteGroup>();
  auto inner = rt::make<VxTypedGroup>();
  auto a = named("a");
  top->add(layer);
  layer->add(sprites);
  sprites->group->add(inner);
  inner->add(a);
  struct Case {
    const char* name;
    rt::Ref<VxTypedGroup> into;
    rt::Ref<VxBasic> object;
  };
  const Case cases[] = {
      {"itself", top, top},
      {"its holder", layer, top},
      {"through a sprite group", inner, layer},
      {"a sprite group holding it", inner, sprites},
  };
  for (const Case& c : cases) {
    for (const char* operation : {"add", "insert", "replace"}) {
      LogCapture log;
      const int32_t length = c.into->length;
      rt::Ref<VxBasic> answer;
      if (std::string(operation) == "add") answer = c.into->add(c.object);
      else if (std::string(operation) == "insert") answer = c.into->insert(0, c.object);
      else answer = c.into->replace(c.into->members->get(0), c.object);
      EXPECT_FALSE(answer) << c.name << " " << operation;
      EXPECT_EQ(c.into->length, length) << c.name << " " << operation;
      EXPECT_EQ(log.texts.size(), 1u) << c.name << " " << operation;
      EXPECT_TRUE(log.saw("Cannot put a VxGroup into itself or into a group it holds.")) << c.name << " " << operation;
    }
  }
  EXPECT_EQ(inner->indexOf(a.get()), 0);
  top->update(0.5);
  EXPECT_EQ(journal, std::vector<std::string>{"update a 0.500000"});

  // A group standing in two places, or beside the group, is no nesting.
  auto side = rt::make<VxTypedGroup>();
  side->add(inner);
  EXPECT_EQ(top->add(side), side);
  EXPECT_EQ(layer->add(rt::make<VxTypedGroup>())->vexelType, 2);
}

// A script writing the member array directly gets past add's check: a group holding itself,
// directly or through an inner group, must still end every pass and reach its other
// members once.
TEST_F(GroupMembers, EveryPassEndsThroughAGroupWrittenIntoItself) {
  for (const bool throughInner : {false, true}) {
    SCOPED_TRACE(throughInner ? "through an inner group" : "directly");
    auto top = rt::make<VxTypedGroup>();
    auto inner = rt::make<VxTypedGroup>();
    auto a = named("a");
    top->add(a);
    top->add(inner);
    VxTypedGroup& holder = throughInner ? *inner : *top;
    holder.members->push(top);
    journal.clear();
    top->update(0.5);
    top->draw();
    EXPECT_EQ(journal, (std::vector<std::string>{"update a 0.500000", "draw a"}));
    top->kill();
    EXPECT_FALSE(top->exists);
    EXPECT_FALSE(a->exists);
    top->revive();
    EXPECT_TRUE(top->exists);
    EXPECT_TRUE(a->exists);
    journal.clear();
    top->destroy();
    EXPECT_EQ(journal, std::vector<std::string>{"destroy a"});
  }
}

TEST_F(GroupMembers, ALimitedGroupRefillsItsEmptySlotThenRefuses) {
  auto a = named("a"), b = named("b"), c = named("c"), d = named("d"), e = named("e");
  auto g = probeOf({}, 3);
  g->add(a);
  g->add(b);
  g->add(c);
  journal.clear();
  EXPECT_EQ(g->remove(b), b);
  EXPECT_EQ(slots(g), "a,_,c");
  EXPECT_EQ(g->length, 3);
  EXPECT_TRUE(b->exists);  // taken out, not killed or destroyed
  EXPECT_EQ(g->add(d), d);
  EXPECT_EQ(slots(g), "a,d,c");
  EXPECT_EQ(g->add(e), e);
  EXPECT_EQ(slots(g), "a,d,c");
  EXPECT_EQ(journal, (std::vector<std::string>{"-b at length 3", "+d at length 3"}));

  // Splicing closes the gap; removing a non-member changes nothing.
  auto h = probeOf({a, b, c});
  EXPECT_EQ(h->remove(b, true), b);
  EXPECT_EQ(slots(h), "a,c");
  EXPECT_EQ(h->length, 2);
  EXPECT_FALSE(h->remove(d));
  EXPECT_EQ(journal, (std::vector<std::string>{"-b at length 2"}));

  // Null finds the first empty slot, which the base hook passes on as it is.
  auto gaps = probeOf({a, nullptr, c});
  EXPECT_FALSE(gaps->remove(nullptr, true));
  EXPECT_EQ(slots(gaps), "a,c");
  EXPECT_EQ(journal, (std::vector<std::string>{"-_ at length 2"}));
}

TEST_F(GroupMembers, InsertFillsAnEmptySlotOrShiftsAndRefusesNegativePositions) {
  auto a = named("a"), b = named("b");
  struct Case {
    const char* name;
    std::vector<rt::Ref<VxBasic>> content;
    int32_t maxSize, position;
    std::string after;
    int32_t length;
    bool placed;
  };
  const std::vector<Case> cases = {
      {"empty slot at the position", {a, nullptr}, 0, 1, "a,x", 2, true},
      {"before an occupied slot", {a, nullptr}, 0, 0, "x,a,_", 3, true},
      {"past the end appends", {a, b}, 0, 5, "a,b,x", 3, true},
      {"at the end", {a, b}, 0, 2, "a,b,x", 3, true},
      {"full, but the slot is empty", {a, nullptr}, 2, 1, "a,x", 2, true},
      {"full, the slot is taken", {a, b}, 2, 0, "a,b", 2, false},
      {"negative position", {a, nullptr}, 0, -1, "a,_", 2, false},
  };
  for (const auto& c : cases) {
    LogCapture log;
    auto g = probeOf(c.content, c.maxSize);
    auto x = named("x");
    auto result = g->insert(c.position, x);
    EXPECT_EQ(slots(g), c.after) << c.name;
    EXPECT_EQ(g->length, c.length) << c.name;
    EXPECT_EQ(journal.size(), c.placed ? 1u : 0u) << c.name;
    if (c.position < 0) {
      EXPECT_FALSE(result) << c.name;
      EXPECT_TRUE(log.saw("Cannot insert an object into a VxGroup at a negative position.")) << c.name;
    } else {
      EXPECT_EQ(result, x) << c.name;
    }
  }
}

TEST_F(GroupMembers, ReplaceAnnouncesTheOldMemberFirstAndChecksNothingAboutTheNew) {
  auto a = named("a"), b = named("b"), c = named("c");
  auto g = probeOf({a, c});
  EXPECT_EQ(g->replace(a, b), b);
  EXPECT_EQ(slots(g), "b,c");
  EXPECT_EQ(journal, (std::vector<std::string>{"-a at length 2", "+b at length 2"}));
  EXPECT_FALSE(g->replace(a, b));  // a is no member any more
  EXPECT_EQ(g->replace(b, c), c);  // the new one may already stand elsewhere
  EXPECT_EQ(slots(g), "c,c");
  EXPECT_EQ(g->length, 2);
}

TEST_F(GroupMembers, ClearRunsTheRemovalHookOnlyWhenTheSignalExists) {
  auto a = named("a"), b = named("b");
  auto quiet = probeOf({a, nullptr, b});
  auto array = quiet->members;
  quiet->clear();
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(quiet->length, 0);
  EXPECT_EQ(quiet->members, array);  // emptied in place
  EXPECT_EQ(quiet->members->length(), 0);

  auto heard = probeOf({a, nullptr, b});
  heard->get_memberRemoved()->add(listener("removed"));
  heard->clear();
  // The hooks see length 0 while the slots are still there; never an empty slot.
  EXPECT_EQ(journal, (std::vector<std::string>{"-a at length 0", "removed a", "-b at length 0", "removed b"}));
  EXPECT_EQ(heard->members->length(), 0);
  EXPECT_TRUE(a->exists && b->exists);
}

TEST_F(GroupMembers, ASmallerMaximumDropsAndDestroysTheSlotsBeyondIt) {
  auto a = named("a"), b = named("b"), c = named("c"), d = named("d");
  auto g = probeOf({a, b, c, nullptr, d});
  EXPECT_EQ(g->set_maxSize(2), 2);
  EXPECT_EQ(slots(g), "a,b");
  EXPECT_EQ(g->length, 2);
  // Each hook runs before the member's destroy, and the length drops after both.
  EXPECT_EQ(journal, (std::vector<std::string>{"-c at length 5", "destroy c", "-d at length 3", "destroy d"}));

  struct Case {
    int32_t given, stored;
  };
  for (auto c : std::vector<Case>{{-4, 4}, {0, 0}, {7, 7}, {INT32_MIN, INT32_MAX}}) {
    auto h = probeOf({a});
    EXPECT_EQ(h->set_maxSize(c.given), c.stored) << c.given;
    EXPECT_EQ(h->maxSize, c.stored) << c.given;
    EXPECT_EQ(slots(h), "a") << c.given;
  }

  // The marker returns to 0 when it is not below the new maximum.
  auto r = probeOf({a, b, c}, 3);
  r->recycle();
  r->recycle();
  EXPECT_EQ(r->_marker, 2);
  r->set_maxSize(5);
  EXPECT_EQ(r->_marker, 2);
  r->set_maxSize(0);
  EXPECT_EQ(r->_marker, 0);
  EXPECT_EQ(slots(r), "a,b,c");

  // A removal listener that shortens the group meanwhile does no harm.
  auto e = named("e"), f = named("f");
  auto busy = probeOf({a, b, c, d, e, f});
  bool once = false;
  busy->get_memberRemoved()->add(rt::closure([&](rt::Args) {
    if (once) return Value();
    once = true;
    busy->remove(busy->members->get(busy->members->length() - 1), true);
    return Value();
  }));
  busy->set_maxSize(2);
  EXPECT_EQ(slots(busy), "a,b");
  EXPECT_EQ(busy->length, 2);
}

TEST_F(GroupMembers, ALimitedGroupRecyclesInStrictRotation) {
  int made = 0;
  Value factory = rt::closure([&](rt::Args) { return Value(named("n" + std::to_string(made++))); });
  auto g = rt::make<VxTypedGroup>(2);
  auto first = g->recycle(nullptr, factory);
  auto second = g->recycle(nullptr, factory);
  EXPECT_EQ(made, 2);
  EXPECT_EQ(g->length, 2);
  first->kill();
  EXPECT_EQ(g->recycle(nullptr, factory), first);
  EXPECT_TRUE(first->exists);  // revived
  EXPECT_EQ(g->recycle(nullptr, factory), second);  // living members come round too
  second->kill();
  EXPECT_EQ(g->recycle(nullptr, factory, false, false), first);
  EXPECT_EQ(g->recycle(&Named::staticClass(), factory, true, false), second);
  EXPECT_FALSE(second->exists);  // not revived
  EXPECT_EQ(made, 2);

  // An empty slot at the marker gives null, and the marker still moves on.
  g->remove(first);
  EXPECT_FALSE(g->recycle(nullptr, factory));
  EXPECT_EQ(g->_marker, 1);
  EXPECT_EQ(g->recycle(nullptr, factory), second);
}

TEST_F(GroupMembers, AnUnlimitedGroupReusesADeadMemberOfTheClassOrMakesOne) {
  LogCapture log;
  auto sub = rt::make<SubNamed>();
  sub->kill();
  auto g = rt::make<VxTypedGroup>();
  g->add(sub);

  auto forced = g->recycle(&Named::staticClass(), {}, true);
  EXPECT_NE(forced, sub);
  EXPECT_EQ(forced->getClass(), &Named::staticClass());
  EXPECT_EQ(g->length, 2);
  EXPECT_FALSE(sub->exists);
  EXPECT_EQ(g->recycle(&Named::staticClass()), sub);
  EXPECT_TRUE(sub->exists);

  EXPECT_FALSE(g->recycle());  // nothing to reuse, nothing to make
  EXPECT_EQ(g->length, 2);
  EXPECT_FALSE(g->recycle(nullptr, rt::closure([](rt::Args) { return Value(); })));
  EXPECT_TRUE(log.saw("Cannot add a `null` object to a VxGroup."));

  // By name: the class comes as a class value, force and revive take their defaults.
  sub->kill();
  Value gv(g);
  Value namedClass = Named::staticClass().asValue();
  EXPECT_EQ(callNamed(gv, "recycle", {namedClass}).as<VxBasic>(), sub);
  EXPECT_TRUE(sub->exists);
  sub->kill();
  EXPECT_EQ(callNamed(gv, "recycle", {namedClass, Value(), Value(false), Value(false)}).as<VxBasic>(), sub);
  EXPECT_FALSE(sub->exists);
  auto made = callNamed(gv, "recycle", {namedClass, Value(), Value(true)}).as<VxBasic>();
  EXPECT_TRUE(made && made != sub && made->getClass() == &Named::staticClass());
  sub->revive();
  auto fromFactory = named("f");
  EXPECT_EQ(callNamed(gv, "recycle", {Value(), rt::closure([&](rt::Args) { return Value(fromFactory); })})
                .as<VxBasic>(),
            fromFactory);
  EXPECT_EQ(g->indexOf(fromFactory.get()), 3);
}

TEST_F(GroupMembers, UpdateAndDrawPassOnToTheMembersThatQualify) {
  auto cam = rt::make<VxCamera>();
  auto own = rt::newArray<rt::Ref<VxCamera>>({cam});
  auto shown = named("shown"), hidden = named("hidden"), gone = named("gone"), idle = named("idle");
  hidden->visible = false;
  gone->exists = false;
  idle->active = false;
  auto g = probeOf({shown, nullptr, hidden, gone, idle});
  g->update(0.5);
  EXPECT_EQ(journal, (std::vector<std::string>{"update shown 0.500000", "update hidden 0.500000"}));

  journal.clear();
  CameraList before = VxCamera::_defaultCameras;
  g->_cameras = own;
  g->draw();
  EXPECT_EQ(journal, (std::vector<std::string>{"draw shown", "draw idle"}));
  EXPECT_EQ(shown->defaultsWhenDrawn, own);
  EXPECT_EQ(VxCamera::_defaultCameras, before);

  g->_cameras = nullptr;
  g->draw();
  EXPECT_EQ(shown->defaultsWhenDrawn, before);
}

TEST_F(GroupMembers, KillAndReviveReachOnlyTheMembersThatNeedIt) {
  auto living = named("living"), dead = named("dead");
  dead->kill();
  dead->alive = true;  // a member that does not exist is left alone by kill
  auto g = probeOf({living, nullptr, dead});
  g->kill();
  EXPECT_FALSE(living->alive || living->exists);
  EXPECT_TRUE(dead->alive);
  EXPECT_FALSE(g->alive || g->exists);

  auto lingering = named("lingering");
  lingering->alive = false;  // still exists: revive leaves it alone
  auto h = probeOf({living, lingering});
  h->revive();
  EXPECT_TRUE(living->alive && living->exists);
  EXPECT_FALSE(lingering->alive);
  EXPECT_TRUE(h->alive && h->exists);

  // The member-only forms leave the group's own flags.
  h->killMembers();
  EXPECT_TRUE(h->exists);
  EXPECT_FALSE(living->exists);
  h->reviveMembers();
  EXPECT_TRUE(living->exists);
}

TEST_F(GroupMembers, DestroyTakesTheGroupOutAndDestroysItsMembersInSlotOrder) {
  auto a = named("a"), b = named("b");
  auto screen = rt::make<VxTypedContainer>();
  auto g = probeOf({a, nullptr, b});
  screen->add(g);
  auto added = g->get_memberAdded();
  auto removed = g->get_memberRemoved();
  removed->add(listener("removed"));
  journal.clear();
  g->destroy();
  EXPECT_EQ(journal, (std::vector<std::string>{"destroy a", "destroy b"}));  // no removal hook
  EXPECT_FALSE(g->members);
  EXPECT_EQ(g->_memberAdded, added);  // destroyed, still referred to
  EXPECT_EQ(g->_memberRemoved, removed);
  EXPECT_FALSE(removed->handlers);
  EXPECT_FALSE(g->exists);
  EXPECT_FALSE(g->get_container());
  EXPECT_EQ(screen->indexOf(g.get()), -1);

  // Only remove and the maximum size still answer.
  EXPECT_FALSE(g->remove(a));
  EXPECT_EQ(g->set_maxSize(1), 1);
  EXPECT_EQ(vxtest::thrownText([&] { g->update(0); }), "Null Object Reference");
  EXPECT_EQ(vxtest::thrownText([&] { g->add(named("late")); }), "Null Object Reference");
  EXPECT_EQ(vxtest::thrownText([&] { g->replace(a, b); }), "Null Object Reference");
  EXPECT_EQ(vxtest::thrownText([&] { g->clear(); }), "Null Object Reference");
}

TEST_F(GroupMembers, PassesSurviveMembersRemovedAndKilledByTheirCallbacks) {
  // Each member's update splices itself out: the member moving into its slot waits for
  // the next pass.
  auto g = rt::make<VxTypedGroup>();
  std::vector<std::string> updated;
  class SelfRemover : public VxBasic {
   public:
    std::vector<std::string>* log = nullptr;
    VxTypedGroup* owner = nullptr;
    std::string name;
    void update(double) override {
      log->push_back(name);
      owner->remove(rt::Ref<VxBasic>(this), true);
    }
  };
  for (const char* n : {"a", "b", "c", "d"}) {
    auto m = rt::make<SelfRemover>();
    m->log = &updated;
    m->owner = g.get();
    m->name = n;
    g->add(m);
  }
  g->update(0);
  EXPECT_EQ(updated, (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(g->length, 2);
  g->update(0);
  EXPECT_EQ(updated, (std::vector<std::string>{"a", "c", "b"}));

  // A kill that destroys the whole group mid-pass ends the pass cleanly.
  auto h = rt::make<VxTypedGroup>();
  class Wrecker : public VxBasic {
   public:
    VxTypedGroup* owner = nullptr;
    void kill() override {
      VxBasic::kill();
      owner->destroy();
    }
  };
  auto w = rt::make<Wrecker>();
  w->owner = h.get();
  auto after = named("after");
  h->add(w);
  h->add(after);
  EXPECT_NO_THROW(h->killMembers());
  EXPECT_FALSE(h->members);

  // An iterator over an array a callback emptied reads the missing slots as empty.
  auto a = named("a"), b = named("b"), c = named("c");
  auto k = probeOf({a, b, c});
  auto it = k->iterator();
  EXPECT_EQ(it->next(), a);
  k->remove(b, true);
  k->remove(c, true);
  EXPECT_FALSE(it->hasNext());
  EXPECT_FALSE(it->next());
}

TEST_F(GroupMembers, SortingWithAnInconsistentComparisonKeepsEveryMember) {
  std::vector<rt::Ref<VxBasic>> content;
  for (int i = 0; i < 100; ++i) content.push_back(i % 7 ? named("m" + std::to_string(i)) : nullptr);
  auto g = probeOf(content);
  auto coin = rt::make<math::VxRandom>(99);
  // Scripts shuffle by sorting with a random answer.
  Value shuffle = rt::closure([&](rt::Args) { return Value(coin->int_(-1, 1)); });
  for (int round = 0; round < 20; ++round) g->sort(shuffle);
  auto sortedNow = g->members->items(), sortedBefore = content;
  auto byAddress = [](const rt::Ref<VxBasic>& x, const rt::Ref<VxBasic>& y) { return x.get() < y.get(); };
  std::sort(sortedNow.begin(), sortedNow.end(), byAddress);
  std::sort(sortedBefore.begin(), sortedBefore.end(), byAddress);
  EXPECT_EQ(sortedNow, sortedBefore);
  EXPECT_EQ(g->length, 100);
  EXPECT_TRUE(journal.empty());
}

TEST_F(GroupMembers, ResolvingTheGroupBehindAnObject) {
  auto sprites = rt::make<group::VxTypedSpriteGroup>();
  auto g = rt::make<VxTypedGroup>();
  auto sprite = rt::make<VxSprite>();
  EXPECT_EQ(VxTypedGroup::resolveGroup(sprites), sprites->group);
  EXPECT_EQ(VxTypedGroup::resolveGroup(g), g);
  EXPECT_FALSE(VxTypedGroup::resolveGroup(sprite));
  EXPECT_FALSE(VxTypedGroup::resolveGroup(nullptr));
  // A kind code that lies about the class gives no group.
  auto liar = rt::make<VxBasic>();
  liar->vexelType = 2;
  EXPECT_FALSE(VxTypedGroup::resolveGroup(liar));

  EXPECT_EQ(VxTypedGroup::resolveSelectionGroup(Value(sprites)), sprites->group);
  EXPECT_FALSE(VxTypedGroup::resolveSelectionGroup(Value(rt::String("group"))));

  // Both are static functions of the class by name.
  auto& cls = VxTypedGroup::staticClass();
  auto resolve = rt::Reflect::getStatic(cls, "resolveGroup");
  ASSERT_TRUE(resolve);
  EXPECT_EQ(rt::callWith(*resolve, Value(sprites)).as<VxTypedGroup>(), sprites->group);
  auto selection = rt::Reflect::getStatic(cls, "resolveSelectionGroup");
  ASSERT_TRUE(selection);
  EXPECT_EQ(rt::callWith(*selection, Value(g)).as<VxTypedGroup>(), g);
}

TEST_F(GroupMembers, ByNameCreationFieldsAndSignals) {
  auto cls = rt::Type::resolveClass("vexel.group.VxTypedGroup");
  ASSERT_TRUE(cls);
  std::vector<Value> three = {Value(-3)};
  auto limited = rt::Type::createInstance(cls, rt::Args(three)).as<VxTypedGroup>();
  ASSERT_TRUE(limited);
  EXPECT_EQ(limited->maxSize, 3);
  EXPECT_EQ(limited->vexelType, 2);
  auto plain = rt::Type::createInstance(cls, rt::Args()).as<VxTypedGroup>();
  EXPECT_EQ(plain->maxSize, 0);
  ASSERT_TRUE(plain->members);

  auto names = cls->fieldNames();
  ASSERT_GE(names.size(), 6u);
  std::vector<std::string> head;
  for (size_t i = 0; i < 6; ++i) head.push_back(names[i].text());
  EXPECT_EQ(head, (std::vector<std::string>{"members", "maxSize", "length", "_memberAdded", "_memberRemoved",
                                            "_marker"}));

  // maxSize: a property write goes through the setter, a plain write stores the number.
  auto a = named("a"), b = named("b");
  auto g = probeOf({a, b});
  Value gv(g);
  EXPECT_EQ(rt::Reflect::setProperty(gv, "maxSize", Value(-1)).toInt(), 1);
  EXPECT_EQ(slots(g), "a");
  rt::Reflect::setField(gv, "maxSize", Value(-6));
  EXPECT_EQ(g->maxSize, -6);
  rt::Reflect::setField(gv, "length", Value(4.9));
  EXPECT_EQ(g->length, 4);
  auto other = rt::newArray<rt::Ref<VxBasic>>({b});
  rt::Reflect::setField(gv, "members", Value(other));
  EXPECT_EQ(g->members, other);

  // The signals are made on the first property read and kept.
  EXPECT_TRUE(rt::Reflect::field(gv, "memberAdded").isNull());
  EXPECT_FALSE(g->_memberAdded);
  Value added = rt::Reflect::getProperty(gv, "memberAdded");
  ASSERT_FALSE(added.isNull());
  EXPECT_EQ(added.as<util::VxSignal1>(), g->_memberAdded);
  EXPECT_EQ(rt::Reflect::getProperty(gv, "memberAdded").as<util::VxSignal1>(), g->_memberAdded);
  EXPECT_EQ(callNamed(gv, "get_memberRemoved", {}).as<util::VxSignal1>(), g->_memberRemoved);
  ASSERT_TRUE(g->_memberRemoved);

  // Membership by name, with the remove default of no splicing.
  auto c = named("c");
  EXPECT_EQ(callNamed(gv, "add", {Value(c)}).as<VxBasic>(), c);
  EXPECT_EQ(callNamed(gv, "insert", {Value(0), Value(a)}).as<VxBasic>(), a);
  EXPECT_EQ(callNamed(gv, "remove", {Value(b)}).as<VxBasic>(), b);
  EXPECT_EQ(slots(g), "a,_,c");
  EXPECT_EQ(callNamed(gv, "replace", {Value(c), Value(b)}).as<VxBasic>(), b);
  callNamed(gv, "clear", {});
  EXPECT_EQ(g->members->length(), 0);
  for (const char* name : {"set_maxSize", "onMemberAdd", "onMemberRemove", "killMembers", "reviveMembers", "kill",
                           "revive", "update", "draw", "destroy"})
    EXPECT_FALSE(rt::Reflect::field(gv, name).isNull()) << name;
}

// The plain container: the link of its members.
class ContainerLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    vxtest::game();
    journal.clear();
  }
};

TEST_F(ContainerLinks, AFullContainerOrAnExistingMembershipChangesNothing) {
  auto a = rt::make<VxTypedContainer>(), full = rt::make<VxTypedContainer>(1);
  auto o = named("o"), p = named("p");
  a->add(o);
  full->add(p);
  full->get_memberAdded()->add(listener("full added"));
  a->get_memberAdded()->add(listener("a added"));
  a->get_memberRemoved()->add(listener("a removed"));
  EXPECT_EQ(full->add(o), o);
  EXPECT_EQ(o->get_container(), a);
  EXPECT_EQ(a->members->get(0), o);
  EXPECT_EQ(a->add(o), o);
  EXPECT_EQ(a->length, 1);
  EXPECT_TRUE(journal.empty());

  // A plain group neither takes the link nor loses the object to a container.
  auto plain = rt::make<VxTypedGroup>();
  auto q = named("q");
  plain->add(q);
  EXPECT_FALSE(q->get_container());
  a->add(q);
  EXPECT_EQ(q->get_container(), a);
  EXPECT_EQ(plain->members->get(0), q);
}

TEST_F(ContainerLinks, LeavingClearsTheLinkAndClearingDependsOnTheSignal) {
  for (bool splice : {false, true}) {
    auto c = rt::make<VxTypedContainer>();
    auto o = named("o");
    c->add(o);
    c->remove(o, splice);
    EXPECT_FALSE(o->get_container()) << splice;
  }

  auto a = named("a"), b = named("b");
  auto quiet = rt::make<VxTypedContainer>();
  quiet->add(a);
  quiet->add(b);
  quiet->clear();
  EXPECT_EQ(a->get_container(), quiet);  // the list is empty, the links stay
  EXPECT_EQ(b->get_container(), quiet);

  auto heard = rt::make<VxTypedContainer>();
  heard->add(a);
  heard->add(named("gap"));
  heard->add(b);
  heard->remove(heard->members->get(1));
  heard->get_memberRemoved();
  EXPECT_NO_THROW(heard->clear());
  EXPECT_FALSE(a->get_container());
  EXPECT_FALSE(b->get_container());

  // Kill, revive and the reuse of a dead member keep the link.
  auto keep = rt::make<VxTypedContainer>();
  keep->add(a);
  a->kill();
  EXPECT_EQ(keep->recycle(), a);
  keep->kill();
  keep->revive();
  EXPECT_EQ(a->get_container(), keep);

  // Trimming clears the links of the members it drops.
  auto trimmed = rt::make<VxTypedContainer>();
  trimmed->add(a);
  trimmed->add(b);
  trimmed->set_maxSize(1);
  EXPECT_EQ(a->get_container(), trimmed);
  EXPECT_FALSE(b->get_container());
  EXPECT_FALSE(b->exists);
}

TEST_F(ContainerLinks, ReplacingWithAMemberThatStandsEarlierEmptiesItsOldSlot) {
  auto c = rt::make<VxTypedContainer>();
  auto n = named("n"), o = named("o");
  c->add(n);
  c->add(o);
  EXPECT_EQ(c->replace(o, n), n);
  EXPECT_EQ(slots(c), "_,n");
  EXPECT_FALSE(o->get_container());
  EXPECT_EQ(n->get_container(), c);

  // A null member reaches the hooks only after the slots changed, and fails there.
  auto d = rt::make<VxTypedContainer>();
  auto m = named("m");
  d->add(m);
  EXPECT_EQ(vxtest::thrownText([&] { d->replace(m, nullptr); }), "Null Object Reference");
  EXPECT_EQ(slots(d), "_");
  EXPECT_FALSE(m->get_container());
  EXPECT_EQ(vxtest::thrownText([&] { d->remove(nullptr, true); }), "Null Object Reference");
  EXPECT_EQ(d->members->length(), 0);
}

TEST_F(ContainerLinks, ObjectsDrawThroughTheCamerasOfTheContainerChain) {
  auto cam = rt::make<VxCamera>();
  auto outer = rt::make<VxTypedContainer>(), inner = rt::make<VxTypedContainer>();
  outer->_cameras = rt::newArray<rt::Ref<VxCamera>>({cam});
  outer->add(inner);
  auto o = named("o");
  inner->add(o);
  EXPECT_EQ(o->getCameras(), outer->_cameras);
  EXPECT_EQ(o->getCamerasLegacy(), VxCamera::_defaultCameras);  // the legacy lookup skips containers
  outer->remove(inner);
  EXPECT_EQ(o->getCameras(), VxCamera::_defaultCameras);
}

TEST_F(ContainerLinks, ScreensAreContainersAndTheLinkIsReachableByName) {
  auto screen = rt::make<VxState>();
  EXPECT_TRUE(rt::dynamicCast<VxTypedContainer>(screen));
  EXPECT_EQ(screen->maxSize, 0);
  auto o = named("o");
  screen->add(o);
  EXPECT_EQ(o->get_container(), screen);

  Value ov(o);
  EXPECT_EQ(rt::Reflect::field(ov, "container").as<VxTypedContainer>(), screen);
  EXPECT_EQ(rt::Reflect::getProperty(ov, "container").as<VxTypedContainer>(), screen);
  rt::Reflect::setField(ov, "container", Value(rt::make<VxTypedGroup>()));  // not a container
  EXPECT_FALSE(o->get_container());
  auto other = rt::make<VxTypedContainer>();
  rt::Reflect::setField(ov, "container", Value(other));
  EXPECT_EQ(o->get_container(), other);

  auto cls = rt::Type::resolveClass("vexel.group.VxTypedContainer");
  ASSERT_TRUE(cls);
  std::vector<Value> two = {Value(2)};
  auto made = rt::Type::createInstance(cls, rt::Args(two)).as<VxTypedContainer>();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->maxSize, 2);
  Value mv(made);
  auto p = named("p");
  callNamed(mv, "add", {Value(p)});
  EXPECT_EQ(p->get_container(), made);
  // The hooks answer by name; the removal hook clears the link.
  EXPECT_FALSE(rt::Reflect::field(mv, "onMemberAdd").isNull());
  callNamed(mv, "onMemberRemove", {Value(p)});
  EXPECT_FALSE(p->get_container());
}

}  // namespace
