// A script's destroy and kill by name against the guard: refused at once outside a script's
// call; inside one a destroy, and a kill the guard refuses, wait for the outermost call's end
// and are judged by what holds the object then.
#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>
#include <vector>

#include "runtime/Reflect.h"

using namespace rt;

namespace fixture {

class Crate : public Object {
  RT_CLASS(Crate, Object, "fixture.Crate")
 public:
  int destroys = 0;
  int kills = 0;
  int lastArgument = 0;
  void destroy(int32_t how) {
    ++destroys;
    lastArgument = how;
  }
  void kill() { ++kills; }
};

RT_REGISTER(Crate)
void Crate::bind(ClassBuilder<Crate>& c) {
  c.method("destroy", &Crate::destroy, {{"how", 1}});
  c.method("kill", &Crate::kill);
}

}  // namespace fixture

namespace {

using fixture::Crate;
using Reflect::Guarded;
using Reflect::ScriptCall;

// What the test's "engine" holds: a crate held is refused.
std::set<const Object*>& held() {
  static std::set<const Object*> objects;
  return objects;
}
String refuseHeld(Object* o, Guarded kind) {
  if (!held().count(o)) return String();
  return String(kind == Guarded::Kill ? "Cannot kill a held crate" : "Cannot destroy a held crate");
}

class ScriptCallTest : public ::testing::Test {
 protected:
  void SetUp() override { Reflect::setCallGuard(&refuseHeld); }
  void TearDown() override {
    Reflect::setCallGuard(nullptr);
    Reflect::setDestroyJudge({});
    held().clear();
  }
  static void destroyByName(const Ref<Crate>& crate) {
    const Value how[] = {Value(7)};
    Reflect::callNamed(Value(crate), "destroy", how);
  }
};

TEST_F(ScriptCallTest, OutsideAScriptsCallARefusalThrowsAndAnAllowedCallRunsAtOnce) {
  auto free = make<Crate>();
  auto kept = make<Crate>();
  held().insert(kept.get());
  destroyByName(free);
  EXPECT_EQ(free->destroys, 1);
  EXPECT_EQ(free->lastArgument, 7);
  EXPECT_THROW(destroyByName(kept), Thrown);
  EXPECT_THROW(Reflect::callNamed(Value(kept), "kill", {}), Thrown);
  // The bound method value passes the same guard.
  EXPECT_THROW(rt::call(Reflect::field(Value(kept), "destroy"), Args()), Thrown);
  EXPECT_EQ(kept->destroys + kept->kills, 0);
}

TEST_F(ScriptCallTest, ARefusedDestroyWaitsForTheCallsEndAndGoesAheadOnceNothingHoldsIt) {
  auto crate = make<Crate>();
  held().insert(crate.get());
  ScriptCall call;
  destroyByName(crate);
  EXPECT_EQ(crate->destroys, 0) << "put off, not run";
  held().erase(crate.get());  // the script puts another in its place
  EXPECT_TRUE(call.finish().empty());
  EXPECT_EQ(crate->destroys, 1);
  EXPECT_EQ(crate->lastArgument, 7) << "with the arguments it was asked with";
}

TEST_F(ScriptCallTest, ADestroyStillRefusedWhenTheCallEndsGivesItsRefusalAndLeavesTheObject) {
  auto crate = make<Crate>();
  held().insert(crate.get());
  std::vector<String> refusals;
  {
    ScriptCall call;
    destroyByName(crate);
    destroyByName(crate);  // asked twice: judged once
    Reflect::callNamed(Value(crate), "kill", {});
    refusals = call.finish();
  }
  ASSERT_EQ(refusals.size(), 2u);
  EXPECT_EQ(refusals[0].text(), "Cannot destroy a held crate");
  EXPECT_EQ(refusals[1].text(), "Cannot kill a held crate");
  EXPECT_EQ(crate->destroys + crate->kills, 0);
}

TEST_F(ScriptCallTest, OnlyTheOutermostCallJudgesWhatWasPutOff) {
  auto crate = make<Crate>();
  held().insert(crate.get());
  ScriptCall outer;
  {
    ScriptCall inner;  // a script calling another script
    destroyByName(crate);
    EXPECT_TRUE(inner.finish().empty());
  }
  EXPECT_TRUE(ScriptCall::running());
  EXPECT_EQ(outer.finish().size(), 1u);
  EXPECT_FALSE(ScriptCall::running());
  // The next call starts with nothing put off.
  held().erase(crate.get());
  ScriptCall next;
  EXPECT_TRUE(next.finish().empty());
  EXPECT_EQ(crate->destroys, 0);
}

// The destroys of one call are judged together, by one look at what the engine holds, as
// the call ends: one nothing holds goes ahead then, in the order asked.
int judgements = 0;
std::vector<String> judgeHeld(std::span<Object* const> targets) {
  ++judgements;
  std::vector<String> refusals;
  for (Object* o : targets) refusals.push_back(refuseHeld(o, Guarded::Destroy));
  return refusals;
}

TEST_F(ScriptCallTest, TheDestroysOfACallAreJudgedTogetherAsItEndsAndGoAheadInOrder) {
  Reflect::setDestroyJudge({&judgeHeld, nullptr});
  judgements = 0;
  auto first = make<Crate>();
  auto kept = make<Crate>();
  auto second = make<Crate>();
  held().insert(kept.get());
  std::vector<String> refusals;
  {
    ScriptCall call;
    destroyByName(first);
    destroyByName(kept);
    destroyByName(second);
    EXPECT_EQ(first->destroys + second->destroys, 0) << "put off until the call ends";
    EXPECT_EQ(judgements, 0);
    refusals = call.finish();
  }
  EXPECT_EQ(judgements, 1);
  ASSERT_EQ(refusals.size(), 1u);
  EXPECT_EQ(refusals[0].text(), "Cannot destroy a held crate");
  EXPECT_EQ(first->destroys, 1);
  EXPECT_EQ(second->destroys, 1);
  EXPECT_EQ(kept->destroys, 0);
  // Outside a call the judge answers one destroy, now.
  auto alone = make<Crate>();
  destroyByName(alone);
  EXPECT_EQ(alone->destroys, 1);
  EXPECT_EQ(judgements, 2);
}

}  // namespace
