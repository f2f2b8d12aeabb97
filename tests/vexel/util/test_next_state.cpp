/*
 * Drives NextState and InitialState by class name alone, first through reflective calls and then
 * from a script. A value given to them may be a state instance, a class or a maker function, and
 * the tests pin down which of these is handed back, built anew or refused. Object identity tells a
 * fresh state from a returned one. Tests that make states call vxtest::game() first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scriptkit/ScriptKit.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "support/ThrownText.h"
#include "vexel/support/EngineHarness.h"

using rt::Value;
using vxtest::ProbeState;

namespace {

const rt::ClassInfo& typeNamed(const char* name) {
  const rt::ClassInfo* cls = rt::Type::resolveClass(name);
  EXPECT_NE(cls, nullptr) << name;
  return *cls;
}
// The operations are called on the class value, so the state, class or maker in question is the
// one argument.
Value request(const char* op, Value arg) {
  return rt::Reflect::callNamed(typeNamed("vexel.util.typeLimit.NextState").asValue(), op, std::vector<Value>{arg});
}
// Results from here go straight into request() with no conversion, as toNextState's does below.
Value initial(const char* op, Value arg) {
  return rt::Reflect::callNamed(typeNamed("vexel.util.typeLimit.InitialState").asValue(), op, std::vector<Value>{arg});
}

// Built on the first call and kept until the program ends, so the returned reference stays valid.
const Value& probeClass() {
  static const Value cls = ProbeState::staticClass().asValue();
  return cls;
}
// A class that can be made with no arguments but is no state.
Value notAState() { return typeNamed("vexel.util.helpers.VxRange").asValue(); }

// Held, not an address: a state freed before the next is made may be made at its address.
rt::Ref<ProbeState> made(const Value& maker) { return rt::call(maker, {}).as<ProbeState>(); }

}  // namespace

TEST(NextStateByName, BothTypesListTheirOperations) {
  EXPECT_EQ(
      rt::Type::getClassFields(&typeNamed("vexel.util.typeLimit.NextState")),
      (std::vector<rt::String>{"isClass", "fromState", "fromMaker", "isInstance", "createInstance", "getConstructor"}));
  // InitialState has no isClass or createInstance, so its values go through toNextState before
  // they can be asked or built.
  EXPECT_EQ(rt::Type::getClassFields(&typeNamed("vexel.util.typeLimit.InitialState")),
            (std::vector<rt::String>{"fromType", "fromMaker", "toNextState"}));
}

TEST(NextStateByName, GetConstructorBuildsAFreshStateForAnInstanceOrAClassAndKeepsAMaker) {
  vxtest::game();
  auto instance = rt::make<ProbeState>();
  // Only the identity of this function matters here; nothing in the test calls it.
  const Value maker = rt::closure([instance](rt::Args) { return Value(instance); });
  // An instance and a class must both yield a function that builds: the instance serves to find
  // its class and is not itself returned.
  for (const Value& form : {request("fromState", Value(instance)), probeClass()}) {
    SCOPED_TRACE(form.toText().text());
    const Value fresh = request("getConstructor", form);
    ASSERT_TRUE(fresh.isFunction());
    const rt::Ref<ProbeState> first = made(fresh);
    ASSERT_TRUE(first);
    EXPECT_NE(first, instance);
    // A second call gives another state, so the constructor keeps no earlier result.
    EXPECT_NE(made(fresh), first);
  }
  // A maker comes back as the very same function object, not wrapped in another, hence the
  // comparison of pointers.
  EXPECT_EQ(request("getConstructor", request("fromMaker", maker)).asObject().get(), maker.asObject().get());
}

TEST(NextStateByName, ToNextStateOfAClassIsAMakerOfNewStates) {
  vxtest::game();
  const Value next = initial("toNextState", initial("fromType", probeClass()));
  ASSERT_TRUE(next.isFunction());
  // The class has become a function by now: it counts neither as class nor as instance, and
  // createInstance has to call it.
  EXPECT_FALSE(request("isClass", next).toBool());
  EXPECT_FALSE(request("isInstance", next).toBool());
  const rt::Ref<ProbeState> first = request("createInstance", next).as<ProbeState>();
  ASSERT_TRUE(first);
  EXPECT_NE(request("createInstance", next).as<ProbeState>(), first);
  // A maker stays the same function.
  const Value maker = rt::closure([](rt::Args) { return Value(rt::make<ProbeState>()); });
  EXPECT_EQ(initial("toNextState", initial("fromMaker", maker)).asObject().get(), maker.asObject().get());
}

TEST(NextStateByName, CreateInstanceHandsBackTheInstanceBuildsAStateClassAndGivesNullOtherwise) {
  vxtest::game();
  auto instance = rt::make<ProbeState>();
  // An instance is returned as it is, unlike getConstructor, whose function makes a new one.
  EXPECT_EQ(request("createInstance", Value(instance)).asObject().get(), instance.get());
  EXPECT_TRUE(request("isClass", probeClass()).toBool());
  EXPECT_TRUE(request("createInstance", probeClass()).is<ProbeState>());
  // isClass asks only whether the value is a class, not whether it makes states. A true answer
  // therefore doesn't promise a result from createInstance, which gives null for this class.
  EXPECT_TRUE(request("isClass", notAState()).toBool());
  EXPECT_TRUE(request("createInstance", notAState()).isNull());
  // A null value doesn't give null back: it ends in the error for calling a null function.
  EXPECT_EQ(vxtest::thrownText([] { request("createInstance", Value()); }), "Null Function Pointer");
}

TEST(NextStateByName, AScriptReachesBothTypes) {
  vxtest::game();
  // The closing array literal is the script's result, one Boolean for each check. Since maker
  // returns first without building, == in the third entry compares the functions themselves, while
  // next() != next() needs two separate states.
  const char* text =
      "var NS = vexel.util.typeLimit.NextState;\n"
      "var IS = vexel.util.typeLimit.InitialState;\n"
      "var probe = vxtest.ProbeState;\n"
      "var ofClass = NS.getConstructor(probe);\n"
      "var first = ofClass();\n"
      "var ofInstance = NS.getConstructor(NS.fromState(first));\n"
      "var maker = function() { return first; };\n"
      "var next = IS.toNextState(IS.fromType(probe));\n"
      "[Std.isOfType(first, probe) && ofClass() != first,\n"
      " Std.isOfType(ofInstance(), probe) && ofInstance() != first,\n"
      " NS.getConstructor(NS.fromMaker(maker)) == maker,\n"
      " !NS.isClass(next) && Std.isOfType(next(), probe) && next() != next(),\n"
      " NS.createInstance(vexel.util.helpers.VxRange) == null];";
  auto kit = rt::make<scriptkit::ScriptKit>(rt::String(text), true, true);
  // Looked at before returnValue, so that a script that fails to parse reports its own message
  // instead of a missing array.
  ASSERT_FALSE(kit->parsingException) << kit->parsingException->message.text();
  auto answers = kit->returnValue.as<rt::DynArray>();
  ASSERT_TRUE(answers);
  // Labels in the order of the script's array; an entry added or moved there needs the same change
  // here.
  const char* checks[] = {"getConstructor of a class", "getConstructor of an instance", "getConstructor of a maker",
                          "toNextState of a class", "createInstance of a class that is no state"};
  // Stops on unequal lengths, which also keeps the index below within the answers.
  ASSERT_EQ(answers->length(), static_cast<int32_t>(std::size(checks)));
  for (size_t i = 0; i < std::size(checks); ++i) EXPECT_EQ(answers->get(i), Value(true)) << checks[i];
}
