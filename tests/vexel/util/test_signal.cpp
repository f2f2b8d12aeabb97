#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/scriptkit/ScriptKit.h"
#include "runtime/Error.h"
#include "runtime/GoneFunction.h"
#include "runtime/Reflect.h"
#include "support/ProcessorTime.h"
#include "support/ThrownText.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/support/LogCapture.h"
#include "vexel/util/VxSignal.h"

using namespace vexel::util;
using rt::Value;

namespace {

std::vector<std::string> calls;

// A listener that records its name with the values it got.
Value recorder(const std::string& name, std::function<void()> then = nullptr) {
  return rt::closure([name, then](rt::Args args) {
    std::string entry = name;
    for (auto& a : args) entry += ":" + a.toText().text();
    calls.push_back(entry);
    if (then) then();
    return Value();
  });
}

using vxtest::thrownText;

class Listener : public rt::Object {
 public:
  int hits = 0;
  void onSignal() { ++hits; }
};

int staticHits = 0;
void staticListener() { ++staticHits; }

class SignalTest : public ::testing::Test {
 protected:
  void SetUp() override { calls.clear(); }
  rt::Ref<VxSignal0> signal = rt::make<VxSignal0>();
  void dispatch() { signal->dispatch0(); }
};

}  // namespace

TEST_F(SignalTest, ListenersRunInOrderOfAdditionAndOnceEachForEqualValues) {
  Value a = recorder("a"), b = recorder("b");
  signal->add(a);
  signal->add(b);
  signal->add(a);  // same flag again: no change, keeps its first place
  ASSERT_EQ(signal->handlers->length(), 2);
  dispatch();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));

  // Equality of function values: fresh bindings of one method to one object, and one
  // static function, are the same listener; two closures are not.
  auto obj = rt::make<Listener>();
  signal->add(rt::bind(obj.get(), &Listener::onSignal));
  signal->add(rt::bind(obj.get(), &Listener::onSignal));
  signal->add(rt::function(&staticListener));
  signal->add(rt::function(&staticListener));
  signal->add(recorder("c"));
  signal->add(recorder("c"));
  EXPECT_EQ(signal->handlers->length(), 6);
  EXPECT_TRUE(signal->has(rt::bind(obj.get(), &Listener::onSignal)));
  signal->remove(rt::bind(obj.get(), &Listener::onSignal));
  signal->remove(rt::function(&staticListener));
  EXPECT_EQ(signal->handlers->length(), 4);
  EXPECT_FALSE(signal->has(rt::bind(obj.get(), &Listener::onSignal)));
  EXPECT_FALSE(signal->has(Value()));
}

TEST_F(SignalTest, AddOnceThenAddIsRefusedUntilRemoved) {
  const std::string message =
      "You cannot addOnce() then add() the same listener without removing the relationship first.";
  Value a = recorder("a"), b = recorder("b");
  signal->addOnce(a);
  signal->add(b);
  EXPECT_EQ(thrownText([&] { signal->add(a); }), message);
  EXPECT_EQ(thrownText([&] { signal->addOnce(b); }), message);
  EXPECT_EQ(signal->handlers->length(), 2);

  signal->remove(a);
  signal->add(a);  // now a plain listener, at the end
  dispatch();
  dispatch();
  EXPECT_EQ(calls, (std::vector<std::string>{"b", "a", "b", "a"}));
}

TEST_F(SignalTest, OnceListenerIsUsedUpByItsFirstDispatch) {
  bool seenDuring = false;
  Value once;
  once = recorder("once", [&] { seenDuring = signal->has(once); });
  signal->addOnce(once);
  dispatch();
  EXPECT_TRUE(seenDuring);  // still listed until the listener loop ends
  EXPECT_FALSE(signal->has(once));
  dispatch();
  EXPECT_EQ(calls, (std::vector<std::string>{"once"}));
}

TEST_F(SignalTest, ListenersAddedDuringDispatchAreCalledByIt) {
  Value late = recorder("late"), lateOnce = recorder("lateOnce");
  signal->add(recorder("first", [&] {
    signal->add(late);
    signal->addOnce(lateOnce);
  }));
  signal->add(recorder("second"));
  dispatch();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "late", "lateOnce"}));
  EXPECT_FALSE(signal->has(lateOnce));
  EXPECT_TRUE(signal->has(late));
}

// A listener that adds another like it on every call would keep one dispatch going for
// ever: the dispatch reaches 1000 past its length at the start, says so once, and the next
// dispatch takes the rest in order.
TEST_F(SignalTest, ListenersAddedDuringDispatchAreCalledUpToItsBound) {
  vxtest::game();
  vxtest::LogCapture log;
  int called = 0;
  std::function<Value()> spawner = [&]() -> Value {
    return rt::closure([&](rt::Args) {
      ++called;
      signal->add(spawner());
      return Value();
    });
  };
  signal->add(spawner());
  dispatch();
  EXPECT_EQ(called, 1001);
  EXPECT_EQ(signal->handlers->length(), 1002);
  auto cuts = [&] {
    return std::count_if(log.texts.begin(), log.texts.end(), [](const std::string& t) {
      return t.find("VxSignal.dispatch: stopped") != std::string::npos;
    });
  };
  EXPECT_EQ(cuts(), 1);
  called = 0;
  dispatch();
  EXPECT_EQ(called, 2002);
  EXPECT_EQ(cuts(), 2);
}

TEST_F(SignalTest, ListenerRemovedDuringDispatchIsStillCalledByIt) {
  Value victim = recorder("victim");
  bool listedWhileQueued = false;
  Value self;
  self = recorder("self", [&] { signal->remove(self); });
  signal->add(recorder("remover", [&] {
    signal->remove(victim);
    listedWhileQueued = signal->has(victim);
  }));
  signal->add(self);
  signal->add(victim);
  auto victimEntry = signal->getHandler(victim);
  dispatch();
  EXPECT_EQ(calls, (std::vector<std::string>{"remover", "self", "victim"}));
  EXPECT_TRUE(listedWhileQueued);
  EXPECT_FALSE(signal->has(victim));
  EXPECT_FALSE(signal->has(self));
  EXPECT_TRUE(victimEntry->listener.isNull());  // the entry was destroyed
  EXPECT_EQ(signal->pendingRemove->length(), 0);
}

TEST_F(SignalTest, ReAddingAQueuedListenerDuringDispatchDoesNotKeepIt) {
  Value victim = recorder("victim");
  signal->add(recorder("remover", [&] {
    signal->remove(victim);
    signal->add(victim);  // finds the queued entry, changes nothing
  }));
  signal->add(victim);
  Value selfOnce;
  selfOnce = recorder("selfOnce", [&] { signal->addOnce(selfOnce); });
  signal->addOnce(selfOnce);
  dispatch();
  EXPECT_FALSE(signal->has(victim));
  EXPECT_FALSE(signal->has(selfOnce));
  EXPECT_EQ(signal->handlers->length(), 1);
}

TEST_F(SignalTest, RemoveAllDuringDispatchStopsItAndLeavesTheSignalUsable) {
  signal->add(recorder("clearer", [&] { signal->removeAll(); }));
  signal->add(recorder("never"));
  dispatch();
  EXPECT_EQ(calls, (std::vector<std::string>{"clearer"}));
  EXPECT_EQ(signal->handlers->length(), 0);
  signal->add(recorder("again"));
  dispatch();
  EXPECT_EQ(calls.back(), "again");
}

TEST_F(SignalTest, NestedDispatchAppliesAllQueuedRemovalsAndTheOuterWalkGoesOn) {
  int depth = 0;
  Value a;
  a = recorder("A", [&] {
    if (depth++ > 0) return;
    signal->remove(a);  // queued by the outer dispatch
    dispatch();         // the inner one applies it when its loop ends
  });
  signal->add(a);
  signal->add(recorder("B"));
  signal->add(recorder("C"));
  dispatch();
  // B moved up to the outer walk's index 0 after A left, so the outer walk skips it.
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "A", "B", "C", "C"}));
  EXPECT_FALSE(signal->has(a));
  EXPECT_FALSE(signal->processingListeners);
}

TEST_F(SignalTest, ThrowingListenerLeavesRemovalsQueuedForTheNextDispatch) {
  bool explode = true;
  Value victim = recorder("victim");
  Value bomb = recorder("bomb", [&] {
    signal->remove(victim);
    if (explode) rt::throwError("boom");
  });
  signal->addOnce(bomb);
  signal->add(victim);
  EXPECT_EQ(thrownText([&] { dispatch(); }), "boom");
  EXPECT_EQ(calls, (std::vector<std::string>{"bomb"}));  // later listeners not called
  EXPECT_TRUE(signal->processingListeners);
  EXPECT_TRUE(signal->has(bomb));  // a once entry that raised is not queued
  EXPECT_EQ(signal->pendingRemove->length(), 1);

  // Until a dispatch completes its loop, removals only queue.
  signal->remove(bomb);
  EXPECT_TRUE(signal->has(bomb));

  explode = false;
  calls.clear();
  dispatch();
  EXPECT_EQ(calls, (std::vector<std::string>{"bomb", "victim"}));  // queued ones still run
  EXPECT_FALSE(signal->has(bomb));
  EXPECT_FALSE(signal->has(victim));
  EXPECT_FALSE(signal->processingListeners);
}

// A dispatch to a great many one-shot listeners takes them all off in one pass over the
// list, not a search for each; what no dispatch-once listener is stays, in its order.
TEST_F(SignalTest, ADispatchToManyOneShotListenersTakesThemOffInOnePass) {
  constexpr int kListeners = 300000;
  int heard = 0;
  const Value once = rt::closure([&](rt::Args) {
    ++heard;
    return Value();
  });
  Value first = recorder("first"), last = recorder("last");
  signal->add(first);
  using Clock = vxtest::ThreadTime;  // the work's own time, whatever else runs
  const auto made = Clock::now();
  // Straight onto the list: adding one by one looks for it among the others.
  for (int i = 0; i < kListeners; ++i) signal->handlers->push(rt::make<VxSignalHandler>(once, true));
  const auto ended = Clock::now();
  signal->add(last);
  dispatch();
  // Against making them: a search along the list for each takes some thousand times longer.
  EXPECT_LT(Clock::now() - ended, 40 * (ended - made));
  EXPECT_EQ(heard, kListeners);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "last"}));
  ASSERT_EQ(signal->handlers->length(), 2);
  EXPECT_EQ(signal->handlers->get(0)->listener, first);
  EXPECT_EQ(signal->handlers->get(1)->listener, last);
  EXPECT_EQ(signal->pendingRemove->length(), 0);
}

TEST_F(SignalTest, DispatchWithoutListenersAppliesLeftoverRemovals) {
  Value victim = recorder("victim");
  signal->add(recorder("thrower", [&] {
    signal->remove(victim);
    rt::throwError("boom");
  }));
  signal->add(victim);
  EXPECT_EQ(thrownText([&] { dispatch(); }), "boom");
  signal->removeAll();  // leaves the queue and the flag as they are
  EXPECT_EQ(signal->pendingRemove->length(), 1);
  EXPECT_TRUE(signal->processingListeners);

  dispatch();
  EXPECT_EQ(calls, (std::vector<std::string>{"thrower"}));
  EXPECT_EQ(signal->pendingRemove->length(), 0);
  EXPECT_FALSE(signal->processingListeners);
}

TEST_F(SignalTest, DestroyedSignalRefusesUseAndDestroyIsRepeatable) {
  signal->add(recorder("a"));
  auto entry = signal->handlers->get(0);
  signal->destroy();
  EXPECT_TRUE(entry->listener.isNull());
  EXPECT_FALSE(signal->handlers);
  EXPECT_FALSE(signal->pendingRemove);
  signal->destroy();
  signal->removeAll();

  Value l = recorder("l");
  for (auto op : std::vector<std::function<void()>>{[&] { signal->add(l); }, [&] { signal->addOnce(l); },
                                                    [&] { signal->remove(l); }, [&] { signal->has(l); },
                                                    [&] { dispatch(); }}) {
    EXPECT_EQ(thrownText(op), "Null Object Reference");
  }
  // Null listeners are ignored before the list is looked at.
  signal->add(Value());
  signal->remove(Value());
  EXPECT_FALSE(signal->has(Value()));
}

// A handler without a listener is the null-function error; an empty slot (a script may write
// null into the list) is passed over by every walk of the handlers.
TEST_F(SignalTest, ANullListenerIsTheRuntimeErrorAndAnEmptySlotIsPassedOver) {
  signal->add(recorder("a"));
  signal->handlers->get(0)->listener = Value();
  EXPECT_EQ(thrownText([&] { dispatch(); }), "Null Function Pointer");

  auto other = rt::make<VxSignal0>();
  other->handlers->push(nullptr);
  const Value x = recorder("x");
  EXPECT_FALSE(other->has(x));
  other->add(x);
  other->handlers->push(nullptr);
  EXPECT_TRUE(other->has(x));
  calls.clear();
  other->dispatch0();
  EXPECT_EQ(calls, std::vector<std::string>{"x"});
  other->remove(x);
  EXPECT_FALSE(other->has(x));
  other->removeAll();
}

TEST_F(SignalTest, ListenerThatDestroysTheSignalEndsTheDispatchQuietly) {
  Value once;
  once = recorder("killer", [&] { signal->destroy(); });
  signal->addOnce(once);
  signal->add(recorder("never"));
  EXPECT_NO_THROW(dispatch());
  EXPECT_EQ(calls, (std::vector<std::string>{"killer"}));
  EXPECT_FALSE(signal->processingListeners);
}

// A listener whose script was destroyed is passed over and taken out at the first
// dispatch after, without a word: every dispatch would otherwise report it gone.
TEST_F(SignalTest, AListenerOfADestroyedScriptLeavesQuietly) {
  std::vector<std::string> errors;
  const auto saved = scriptkit::ScriptKit::setErrorHook(
      [&](const rt::Ref<scriptkit::ScriptError>& e) { errors.push_back(e->message.text()); });
  auto script = rt::make<scriptkit::ScriptKit>(rt::String("function() hit();"), true, false);
  script->set(rt::String("hit"), recorder("script"));
  const Value listener = script->execute();
  ASSERT_FALSE(script->parsingException);
  ASSERT_FALSE(rt::isGoneFunction(listener));
  signal->add(listener);
  signal->add(recorder("after"));
  dispatch();
  script->destroy();
  EXPECT_TRUE(rt::isGoneFunction(listener));
  for (int i = 0; i < 3; ++i) dispatch();
  EXPECT_FALSE(signal->has(listener));
  EXPECT_EQ(signal->handlers->length(), 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"script", "after", "after", "after", "after"}));
  EXPECT_EQ(errors, std::vector<std::string>{});
  scriptkit::ScriptKit::setErrorHook(saved);
}

TEST(SignalKinds, NumberedClassesPassTheirValuesThroughTheDispatchField) {
  calls.clear();
  VxTypedSignal<int32_t, rt::String> typed;
  ASSERT_TRUE(rt::dynamicCast<VxSignal2>(typed.signal()));
  typed.add(recorder("two"));
  typed.dispatch(7, rt::String("x"));
  rt::call(typed.get_dispatch(), std::vector<Value>{1, "y"});
  EXPECT_EQ(calls, (std::vector<std::string>{"two:7:x", "two:1:y"}));

  auto four = rt::make<VxSignal4>();
  four->add(recorder("four"));
  rt::call(four->dispatch, std::vector<Value>{1, 2, 3, 4});
  EXPECT_EQ(calls.back(), "four:1:2:3:4");

  // Made and driven by name, as scripts do.
  const rt::ClassInfo* cls = rt::Type::resolveClass("vexel.util._VxSignal.VxSignal1");
  ASSERT_NE(cls, nullptr);
  Value byName = cls->createInstance({});
  EXPECT_EQ(rt::Reflect::fields(byName),
            (std::vector<rt::String>{"dispatch", "handlers", "pendingRemove", "processingListeners"}));
  const Value listener[] = {recorder("named")};
  rt::Reflect::callNamed(byName, "add", listener);
  const Value arg[] = {Value(5)};
  rt::Reflect::callNamed(byName, "dispatch1", arg);
  rt::call(rt::Reflect::field(byName, "dispatch"), arg);
  EXPECT_EQ(calls.back(), "named:5");
  EXPECT_EQ(calls.size(), 5u);

  const rt::ClassInfo* impl = rt::Type::resolveClass("vexel.util._VxSignal.VxTypedSignal_Impl_");
  ASSERT_NE(impl, nullptr);
  auto made = rt::Reflect::getStatic(*impl, "toSignal3");
  ASSERT_TRUE(made);
  const Value anything[] = {Value("ignored")};
  EXPECT_TRUE(rt::call(*made, anything).is<VxSignal3>());
  EXPECT_NE(rt::Type::resolveClass("vexel.util.IVxSignal"), nullptr);
  EXPECT_NE(rt::Type::resolveClass("vexel.util._VxSignal.Macro"), nullptr);
}
