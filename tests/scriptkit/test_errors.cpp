// Where faults go: the call that is running, else the error hook; deep recursion is a
// script fault; the interpreter stays usable afterwards.
#include <gtest/gtest.h>

#include "Fixtures.h"
#include "runtime/Trace.h"

using kittest::describe;
using kittest::kit;
using scriptkit::ScriptError;
using scriptkit::ScriptKit;

namespace {

class KitErrors : public kittest::KitState {
 protected:
  void SetUp() override {
    KitState::SetUp();
    ScriptKit::setErrorHook([this](const rt::Ref<ScriptError>& e) { reported.push_back(e); });
  }
  std::vector<rt::Ref<ScriptError>> reported;
};

TEST_F(KitErrors, DeepRecursionIsAScriptFault) {
  auto k = kit("function f(n) return n == 0 ? 0 : 1 + f(n - 1);");
  auto args = rt::make<rt::DynArray>();
  args->push(100000);
  auto r = k->call(rt::String("f"), args);
  EXPECT_FALSE(r->succeeded);
  ASSERT_EQ(r->exceptions->length(), 1);
  EXPECT_EQ(r->exceptions->get(0)->message.text(), "hscript:1: Stack overflow: the script calls itself too deeply");
  args->set(0, 50);
  EXPECT_EQ(describe(k->call(rt::String("f"), args)->returnValue), "Int 50");

  // From top-level code, and caught by the script itself.
  auto top = kit("function g() return g();\ng();");
  EXPECT_EQ(top->parsingException->message.text(), "hscript:1: Stack overflow: the script calls itself too deeply");
  EXPECT_EQ(kittest::run("function g() return g(); try g() catch (e:String) 'caught'"), "String caught");
}

TEST_F(KitErrors, AThrowingClosureCalledByNativeCodeReachesTheHook) {
  auto k = kit("var cb = function(a) {\n  throw 'oops ' + a;\n};\ncb");
  rt::Value cb = k->returnValue;
  ASSERT_TRUE(cb.isFunction());
  rt::Value result;
  EXPECT_NO_THROW(result = rt::callWith(cb, 1));
  EXPECT_TRUE(result.isNull());
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0]->message.text(), "hscript:2: oops 1");
  EXPECT_EQ(reported[0]->line, 2);
  EXPECT_EQ(reported[0]->value.toText().text(), "oops 1");
  // A closure that works gives its value.
  auto ok = kit("(a, b) -> a * b");
  EXPECT_EQ(describe(rt::callWith(ok->returnValue, 6, 7)), "Int 42");
}

TEST_F(KitErrors, WithoutAHookTheFaultBecomesATraceLine) {
  ScriptKit::setErrorHook(nullptr);
  rt::TraceCapture capture;
  auto k = kit("\n() -> throw 'quiet'");
  EXPECT_TRUE(rt::call(k->returnValue, {}).isNull());
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(capture.lines()[0], "hscript:2: quiet");
}

TEST_F(KitErrors, InsideARunningCallTheFaultTravelsUpToIt) {
  auto k = kit("function f() {\n  return native(() -> {\n    throw 'inner';\n  });\n}\n"
               "function sorted() { var a = [2, 1]; a.sort((x, y) -> throw 'cmp'); return a; }");
  int nativeRuns = 0;
  k->set(rt::String("native"), rt::closure([&](rt::Args a) {
    ++nativeRuns;
    return rt::call(a[0], {});
  }));
  auto r = k->call(rt::String("f"));
  EXPECT_EQ(nativeRuns, 1);
  EXPECT_FALSE(r->succeeded);
  EXPECT_EQ(r->exceptions->get(0)->message.text(), "hscript:3: inner");
  r = k->call(rt::String("sorted"));
  EXPECT_EQ(r->exceptions->get(0)->message.text(), "hscript:6: cmp");
  EXPECT_TRUE(reported.empty());
}

TEST_F(KitErrors, FaultsOfNestedFunctionsNameTheirOwnLine) {
  auto k = kit("function a() {\n\n  throw 'deep';\n}\nfunction b() {\n  return a();\n}");
  EXPECT_EQ(k->call(rt::String("b"))->exceptions->get(0)->message.text(), "hscript:3: deep");
  auto after = kit("function a() return 1;\nfunction b() {\n  var v = a();\n  return v.x.y;\n}");
  EXPECT_EQ(after->call(rt::String("b"))->exceptions->get(0)->message.text(), "hscript:4: Null Object Reference");
}

TEST_F(KitErrors, FunctionsOfAGoneInterpreterFailQuietly) {
  auto k = kit("() -> 1");
  rt::Value fn = k->returnValue;
  k->destroy();
  EXPECT_TRUE(rt::call(fn, {}).isNull());
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0]->message.text(), "hscript: The interpreter of this function was destroyed");

  auto released = kit("var n = 5; () -> n");
  fn = released->returnValue;
  released = nullptr;
  EXPECT_TRUE(rt::call(fn, {}).isNull());
  EXPECT_EQ(reported.size(), 2u);
}

TEST_F(KitErrors, DestroyDuringACallWaitsForTheCallToEnd) {
  auto k = kit("function f() { me.destroy(); return g() + 1; }\nfunction g() return 4;");
  k->set(rt::String("me"), rt::Value(k));
  auto r = k->call(rt::String("f"));
  EXPECT_TRUE(r->succeeded);
  EXPECT_EQ(describe(r->returnValue), "Int 5");
  EXPECT_TRUE(k->isDestroyed());
  EXPECT_FALSE(k->exists(rt::String("g")));
}

TEST_F(KitErrors, CyclesThroughCapturedVariablesAreFreedWithTheInterpreter) {
  // Each run makes a function that holds the variable holding it; releasing the
  // interpreter empties those cells (the leak checker of the sanitizer run sees the rest).
  auto k = kit("function outer() { function inner(n) return n == 0 ? 0 : inner(n - 1); return inner(3); }\n"
               "var self = null; self = () -> self; outer()");
  EXPECT_EQ(describe(k->returnValue), "Int 0");
  for (int i = 0; i < 3; ++i) k->call(rt::String("outer"));
  k = nullptr;
}

}  // namespace
