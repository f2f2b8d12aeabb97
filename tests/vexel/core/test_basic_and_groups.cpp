/*
 * Tests the basic object and the groups and containers that hold it: ids, life flags, camera
 * lookup, slot reuse, recycling and membership. An object finds its cameras through its own list,
 * then its container, then the default cameras, so the container link set by adding matters beyond
 * ownership. Removing may leave a null slot in a group's array, which is why length and the number
 * of live members can differ. The last tests let members add others while the group is being
 * walked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "vexel/VxCamera.h"
#include "vexel/group/VxContainer.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/support/LogCapture.h"

using namespace vexel;
using group::VxTypedContainer;
using group::VxTypedGroup;

namespace {
rt::Ref<VxBasic> basic() { return rt::make<VxBasic>(); }
}  // namespace

TEST(BasicObject, IdsCountAcrossClassesAndCanBeSetByName) {
  vxtest::game();
  auto cls = &VxBasic::staticClass();
  // The counter is an integer, so 500.7 is stored as 500. That id goes to the next object, and a
  // group then takes 501 from the same counter.
  rt::Reflect::setStatic(*cls, "idEnumerator", rt::Value(500.7));
  EXPECT_EQ(basic()->ID, 500);
  EXPECT_EQ(rt::make<VxTypedGroup>()->ID, 501);
  // An empty instance skips the constructor, so it keeps zeroed fields and uses up no id; the next
  // object built gets 502.
  auto empty = rt::Type::createEmptyInstance(cls).as<VxBasic>();
  EXPECT_EQ(empty->ID, 0);
  EXPECT_FALSE(empty->exists);
  EXPECT_EQ(basic()->ID, 502);
}

TEST(BasicObject, KillReviveAndTextForm) {
  auto b = basic();
  b->active = false;
  // Killing clears alive and exists only. Reviving sets those two again, so active keeps the false
  // given above.
  b->kill();
  EXPECT_EQ(b->toString().text(), "(active: false | visible: true | alive: false | exists: false)");
  b->revive();
  EXPECT_FALSE(b->active);
  EXPECT_TRUE(b->alive && b->exists);
}

TEST(BasicObject, CameraLookups) {
  vxtest::game();
  auto b = basic();
  auto container = rt::make<VxTypedContainer>();
  auto groupCam = rt::make<VxCamera>();
  container->_cameras = rt::newArray<rt::Ref<VxCamera>>({groupCam});
  container->add(b);
  // With no list of its own, the object answers with its container's cameras, while the legacy
  // lookup passes over the container and gives the defaults.
  EXPECT_EQ(b->getCameras(), container->_cameras);
  EXPECT_EQ(b->getCamerasLegacy(), VxCamera::_defaultCameras);
  // An empty list still counts as the object's own for getCameras, which returns it as it is; only
  // the single-camera getter looks past it.
  b->_cameras = rt::newArray<rt::Ref<VxCamera>>();
  EXPECT_EQ(b->getCameras()->length(), 0);
  EXPECT_EQ(b->get_camera(), VxCamera::_defaultCameras->get(0));  // an empty own list falls back
  auto fresh = basic();
  // Setting null stores a list with one null entry. The list is no longer empty, so the getter
  // returns that null and does not fall back to the default camera.
  fresh->set_camera(nullptr);
  EXPECT_EQ(fresh->_cameras->length(), 1);
  EXPECT_FALSE(fresh->get_camera());
  // The first camera is replaced, the others stay; an empty list grows to hold it.
  auto first = rt::make<VxCamera>(), second = rt::make<VxCamera>();
  auto listed = basic();
  listed->_cameras = rt::newArray<rt::Ref<VxCamera>>({groupCam, second});
  listed->set_camera(first);
  ASSERT_EQ(listed->_cameras->length(), 2);
  EXPECT_EQ(listed->_cameras->get(0), first);
  EXPECT_EQ(listed->_cameras->get(1), second);
  b->set_camera(first);
  ASSERT_EQ(b->_cameras->length(), 1);
  EXPECT_EQ(b->get_camera(), first);
  // By name, a container link takes only a container.
  rt::Reflect::setField(rt::Value(listed), "container", rt::Value(container));
  EXPECT_EQ(listed->get_container(), container);
  // A camera is not a container, so the write by name leaves the link null and does not keep the
  // earlier container.
  rt::Reflect::setField(rt::Value(listed), "container", rt::Value(first));
  EXPECT_FALSE(listed->get_container());
  // By name, camera and cameras exist only as properties.
  EXPECT_TRUE(rt::Reflect::field(rt::Value(fresh), "cameras").isNull());
  // Plain field access does not run getters, while property access does and so finds the default
  // cameras.
  EXPECT_FALSE(rt::Reflect::getProperty(rt::Value(fresh), "cameras").isNull());
}

TEST(Groups, SlotsFillBeforeTheArrayGrows) {
  vxtest::game();
  auto g = rt::make<VxTypedGroup>();
  auto a = basic(), b = basic(), c = basic();
  g->add(a);
  g->add(b);
  g->remove(a);  // no splice: the slot stays
  EXPECT_EQ(g->length, 2);
  EXPECT_FALSE(g->members->get(0));
  // The new member takes the null slot 0, so the length stays 2.
  g->add(c);
  EXPECT_EQ(g->members->get(0), c);
  EXPECT_EQ(g->add(c), c);  // already a member: unchanged
  EXPECT_EQ(g->length, 2);
  // With splice set, the slot itself goes and b moves down from index 1 to 0.
  g->remove(c, true);
  EXPECT_EQ(g->length, 1);
  EXPECT_EQ(g->members->get(0), b);
}

TEST(Groups, AMemberIsFoundAtItsFirstPlace) {
  vxtest::game();
  auto g = rt::make<VxTypedGroup>();
  std::vector<rt::Ref<VxBasic>> made;
  // Eleven members make two full fours and three left over, so both whole blocks and the remainder
  // are searched.
  for (int i = 0; i < 11; ++i) g->add(made.emplace_back(basic()));
  for (int i = 0; i < 11; ++i) EXPECT_EQ(g->indexOf(made[i].get()), i) << i;
  EXPECT_EQ(g->indexOf(basic().get()), -1);
  // Written into the array again by a script: its first place, in a later four or its own.
  g->members->set(9, made[6]);
  EXPECT_EQ(g->indexOf(made[6].get()), 6);
  // Index 5 lies in the same four as 6 (4 to 7), so the lowest match inside a block must win;
  // writing index 4 next tests the block's first place.
  g->members->set(5, made[6]);
  EXPECT_EQ(g->indexOf(made[6].get()), 5);
  g->members->set(4, made[6]);
  EXPECT_EQ(g->indexOf(made[6].get()), 4);
  g->members->set(10, made[0]);
  EXPECT_EQ(g->indexOf(made[0].get()), 0);
  // Index 9 was overwritten above, so this object is in the array no more.
  EXPECT_EQ(g->indexOf(made[9].get()), -1);
}

TEST(Groups, LimitedGroupsRefuseWhenFullRecycleInRotationAndTrim) {
  vxtest::game();
  auto g = rt::make<VxTypedGroup>(2);
  auto a = basic(), b = basic(), c = basic();
  g->add(a);
  g->add(b);
  // A full group still returns the object it was given, so the result does not tell whether it was
  // added; length and indexOf do.
  EXPECT_EQ(g->add(c), c);
  EXPECT_EQ(g->length, 2);
  EXPECT_EQ(g->indexOf(c.get()), -1);
  // Once full, a limited group hands out its members in turn and wraps round, even though none of
  // them has been killed.
  EXPECT_EQ(g->recycle(), a);
  EXPECT_EQ(g->recycle(), b);
  EXPECT_EQ(g->recycle(), a);
  g->set_maxSize(1);
  EXPECT_EQ(g->length, 1);
  EXPECT_FALSE(b->exists);  // dropped members are destroyed
  EXPECT_TRUE(a->exists);
}

TEST(Groups, RecycleReusesDeadMembersOfTheClassOrMakesOne) {
  vxtest::game();
  auto g = rt::make<VxTypedGroup>();
  auto a = basic();
  g->add(a);
  a->kill();
  EXPECT_EQ(g->recycle(&VxBasic::staticClass()), a);
  EXPECT_TRUE(a->exists);
  // The first member is alive again, so no dead one is left; a new object is made and appended,
  // giving a length of 2.
  auto made = g->recycle(&VxBasic::staticClass());
  EXPECT_TRUE(made && made != a);
  EXPECT_EQ(g->length, 2);
  EXPECT_FALSE(g->recycle());  // nothing to reuse, nothing to make
}

TEST(Containers, AnObjectSitsInOneContainerAtATime) {
  vxtest::game();
  auto first = rt::make<VxTypedContainer>(), second = rt::make<VxTypedContainer>();
  auto plain = rt::make<VxTypedGroup>();
  auto b = basic();
  first->add(b);
  plain->add(b);  // plain groups leave the link alone
  EXPECT_EQ(b->get_container(), first);
  // Adding to a second container takes the object out of the first, so it is not updated or drawn
  // by both.
  second->add(b);
  EXPECT_EQ(b->get_container(), second);
  EXPECT_FALSE(first->members->get(0));  // emptied, not spliced
  EXPECT_EQ(first->length, 1);
  b->destroy();  // its own destroy splices it out
  EXPECT_EQ(second->length, 0);
  EXPECT_FALSE(b->get_container());
  // A second destroy must be harmless, as the container link is already gone.
  b->destroy();
  EXPECT_FALSE(b->exists);
}

TEST(Groups, PassesVisitMembersAddedDuringThem) {
  vxtest::game();
  class Spawner : public VxBasic {
   public:
    VxTypedGroup* owner = nullptr;  // only the first spawner adds one
    int updates = 0;
    void update(double) override {
      ++updates;
      // The added spawner has no owner, so the growth stops after one. Its single update shows
      // that the running pass reads the length afresh and does not stop at the one it began with.
      if (owner) owner->add(rt::make<Spawner>());
      owner = nullptr;
    }
  };
  auto g = rt::make<VxTypedGroup>();
  auto s = rt::make<Spawner>();
  s->owner = g.get();
  g->add(s);
  g->update(0.1);
  ASSERT_EQ(g->length, 2);
  EXPECT_EQ(rt::dynamicCast<Spawner>(g->members->get(1))->updates, 1);
}

// A member (or a walk's function) that adds another on every visit would keep one pass
// going for ever: each pass reaches 1000 past the length it began with and says so once.
TEST(Groups, APassReachesMembersAddedDuringItUpToItsBound) {
  vxtest::game();
  // Each spawner passes owner and counter on to the one it adds, so every visit lengthens the
  // group by one. Both are raw pointers, so the group and the counter must outlive the pass.
  class Spawner : public VxBasic {
   public:
    VxTypedGroup* owner = nullptr;
    int* visits = nullptr;
    void visit() {
      ++*visits;
      auto next = rt::make<Spawner>();
      next->owner = owner;
      next->visits = visits;
      owner->add(next);
    }
    void update(double) override { visit(); }
    void draw() override { visit(); }
  };
  struct Pass {
    const char* name;
    std::function<void(VxTypedGroup&)> run;
  } passes[] = {
      {"VxGroup.update", [](VxTypedGroup& g) { g.update(0.1); }},
      {"VxGroup.draw", [](VxTypedGroup& g) { g.draw(); }},
      {"VxGroup.forEach",
       [](VxTypedGroup& g) {
         g.forEach(rt::closure([](rt::Args args) {
           args[0].as<Spawner>()->visit();
           return rt::Value();
         }));
       }},
  };
  for (const Pass& pass : passes) {
    SCOPED_TRACE(pass.name);
    // Log, counter and group are new for each kind of pass, so one pass's message or visits cannot
    // count towards the next.
    vxtest::LogCapture log;
    int visits = 0;
    auto g = rt::make<VxTypedGroup>();
    auto first = rt::make<Spawner>();
    first->owner = g.get();
    first->visits = &visits;
    g->add(first);
    pass.run(*g);
    // The group begins with 1 member, so the bound is 1 + 1000 = 1001 visits. Each visit adds one,
    // which makes 1002 members, the last of them unvisited.
    EXPECT_EQ(visits, 1001);
    EXPECT_EQ(g->length, 1002);
    // Matching the pass's name together with the word after it leaves other log lines out of the
    // count.
    const auto cuts = std::count_if(log.texts.begin(), log.texts.end(), [&](const std::string& t) {
      return t.find(std::string(pass.name) + ": stopped") != std::string::npos;
    });
    EXPECT_EQ(cuts, 1);
    g->destroy();
  }
}
