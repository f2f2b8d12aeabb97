// Where faults go: the call that is running, else the error hook; deep recursion is a
// script fault; the interpreter stays usable afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Fixtures.h"
#include "runtime/CallStack.h"
#include "runtime/Error.h"
#include "runtime/FrameTime.h"
#include "runtime/Function.h"
#include "runtime/GoneFunction.h"
#include "runtime/HeapTally.h"
#include "runtime/Trace.h"
#include "support/DrivenScriptClock.h"
#include "support/FramePass.h"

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

// An error raised in native code a script called has the running functions in its call
// stack, each at the line it was on, among the native frames: a function of another
// interpreter between two of one interpreter's keeps its own line.
TEST_F(KitErrors, AnErrorRaisedUnderAScriptCallHasEachRunningFunctionInItsStack) {
  auto first =
      kit("function inner() {\n  return native();\n}\nfunction outer() {\n  var unused = 1;\n"
          "  return other();\n}\ninner");
  auto second = kit("\n\n\n\n\n\n\n\n\nfunction viaSecond() {\n  return inner();\n}\nviaSecond");
  first->set(rt::String("other"), second->returnValue);
  second->set(rt::String("inner"), first->returnValue);
  std::vector<rt::StackEntry> stack;
  int32_t nativeLine = 0;
  first->set(rt::String("native"), rt::closure([&](rt::Args) {
               try {
                 nativeLine = __LINE__ + 1;
                 rt::throwError("raised");
               } catch (const rt::Thrown& thrown) {
                 stack = thrown.stack();
               }
               return rt::Value();
             }));
  const int32_t callLine = __LINE__ + 1;
  const bool ran = first->call(rt::String("outer"))->succeeded;
  ASSERT_TRUE(ran);

  std::vector<int32_t> scriptLines;
  size_t native = stack.size(), firstScript = stack.size(), lastScript = 0, caller = stack.size();
  for (size_t i = 0; i < stack.size(); ++i) {
    const rt::StackEntry& e = stack[i];
    if (e.file == "hscript") {
      scriptLines.push_back(e.line);
      firstScript = std::min(firstScript, i);
      lastScript = i;
    } else if (e.file == "tests/scriptkit/test_errors.cpp") {
      if (e.line == nativeLine) native = i;
      if (e.line == callLine) caller = i;
    }
  }
  // inner at its call of native, viaSecond at its call of inner, outer at its call of other.
  EXPECT_EQ(scriptLines, (std::vector<int32_t>{2, 11, 6}));
  EXPECT_LT(native, firstScript);
  EXPECT_LT(lastScript, caller);
  EXPECT_LT(caller, stack.size());
}

TEST_F(KitErrors, FunctionsOfAGoneInterpreterFailQuietly) {
  auto k = kit("() -> 1");
  rt::Value fn = k->returnValue;
  EXPECT_FALSE(rt::isGoneFunction(fn));
  k->destroy();
  EXPECT_TRUE(rt::isGoneFunction(fn));
  EXPECT_TRUE(rt::call(fn, {}).isNull());
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0]->message.text(), "hscript: The interpreter of this function was destroyed");

  auto released = kit("var n = 5; () -> n");
  fn = released->returnValue;
  released = nullptr;
  EXPECT_TRUE(rt::isGoneFunction(fn));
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

  // Its functions are gone once the call has ended, not while it runs.
  auto held = kit("function f() { me.destroy(); return isGone(f); }");
  rt::Value f;
  held->set(rt::String("me"), rt::Value(held));
  held->set(rt::String("isGone"), rt::closure([&](rt::Args a) {
    f = a[0];
    return rt::Value(rt::isGoneFunction(f));
  }));
  EXPECT_EQ(describe(held->call(rt::String("f"))->returnValue), "Bool false");
  EXPECT_TRUE(rt::isGoneFunction(f));
}

// A call that runs past the time budget (a setting, lowered here) fails, whatever the
// script catches, and the interpreter whose code ran past it stops; the others go on.
TEST_F(KitErrors, ACallPastItsTimeBudgetFailsAndItsInterpreterStops) {
  const double saved = ScriptKit::timeBudget;
  ScriptKit::timeBudget = 0.05;
  const std::string past = "the script was stopped: it ran past its time budget of 0.05 s a call";
  struct Case { const char* name; const char* code; int line; };
  const Case calls[] = {
      {"loop", "function f() {\n  while (true) {}\n}", 2},
      {"doWhile", "function f() {\n  do {} while (true);\n}", 2},
      {"caught", "function f() {\n  while (true) { try { while (true) {} } catch (e:Dynamic) {} }\n}", 2},
      {"allocating", "function f() {\n  var a = [];\n  while (true) a.push([1, 2, 3]);\n}", 3},
      {"recursing", "function g(n) return n < 2 ? n : g(n - 1) + g(n - 2);\nfunction f() return g(60);", 1},
      {"forIn", "function f() {\n  var a = [0];\n  for (x in a) a.push(x);\n}", 3},
      // The code that ran past it is another interpreter's, named by the fault; the one
      // whose call it was goes on.
      {"other", "function f() return spinner();", 2},
  };
  auto spinning = kit("function spin() {\n  for (i in 0...2000000000) {}\n}\nspin");
  for (const Case& c : calls) {
    auto k = kit(c.code);
    if (std::string(c.name) == "other") k->set(rt::String("spinner"), spinning->returnValue);
    auto r = k->call(rt::String("f"));
    EXPECT_FALSE(r->succeeded) << c.name;
    ASSERT_EQ(r->exceptions->length(), 1) << c.name;
    EXPECT_EQ(r->exceptions->get(0)->message.text(), "hscript:" + std::to_string(c.line) + ": " + past) << c.name;
    if (std::string(c.name) == "other") {
      EXPECT_FALSE(k->isDestroyed());
      EXPECT_TRUE(spinning->isDestroyed());
    } else {
      EXPECT_TRUE(k->isDestroyed()) << c.name;
      EXPECT_FALSE(k->exists(rt::String("f"))) << c.name;
    }
  }
  // Top-level code, and a function the engine calls while no script runs.
  auto top = kit("var n = 0;\nwhile (true) n++;");
  EXPECT_EQ(top->parsingException->message.text(), "hscript:2: " + past);
  EXPECT_TRUE(top->isDestroyed());
  auto held = kit("() -> {\n  while (true) {}\n}");
  EXPECT_TRUE(rt::call(held->returnValue, {}).isNull());
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0]->message.text(), "hscript:2: " + past);
  EXPECT_TRUE(held->isDestroyed());
  // Each call has a budget of its own: calls that together run longer pass. The budgets'
  // clock is driven here: each call takes 30 ms by it, then runs on past a look at it.
  {
    const vxtest::DrivenScriptClock clock;
    auto quick = kit("function f() { advance(0.03); for (i in 0...5000) {} return 1; }");
    quick->set(rt::String("advance"), vxtest::DrivenScriptClock::advancer());
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(quick->call(rt::String("f"))->succeeded);
  }
  ScriptKit::timeBudget = saved;
  EXPECT_EQ(kittest::run("var t = 0; for (i in 0...1000) t += i; t"), "Int 499500");
}

// An interpreter's calls from outside in one frame are summed against the frame's budget
// (a setting, lowered here), however short each is. A function that has the engine call it
// twice in the next frame (a timer's callback that starts two timers) doubles a frame's
// calls until it is stopped, with one line; what it left with the engine then calls it
// quietly. Calls that would run past the budget together pass a frame at a time. The
// budgets' clock is driven: each call's time is what its script moved it by.
TEST_F(KitErrors, AnInterpretersCallsInOneFrameAreSummedAgainstTheFrameBudget) {
  const double saved = ScriptKit::frameTimeBudget;
  ScriptKit::frameTimeBudget = 0.05;
  const vxtest::DrivenScriptClock clock;
  const std::string past = "the script was stopped: it ran past its time budget of 0.05 s in one frame";
  std::vector<rt::Value> queued;
  const auto frame = [&] { return vxtest::runFramePass(queued); };
  auto doubling = kit("function again() {\n  later(again);\n  later(again);\n}\nagain");
  // Each hand-over to the engine takes a millisecond: a call, 2 ms.
  doubling->set(rt::String("later"), rt::closure([&](rt::Args a) {
    queued.push_back(a[0]);
    clock.advance(0.001);
    return rt::Value();
  }));
  queued.push_back(doubling->returnValue);
  size_t frames = 0, most = 0;
  // Unbounded, a frame's calls double: a few million give up.
  while (!queued.empty() && queued.size() < (1u << 22)) {
    most = std::max(most, frame());
    ++frames;
  }
  EXPECT_TRUE(queued.empty()) << queued.size() << " calls queued after " << frames << " frames";
  EXPECT_TRUE(doubling->isDestroyed());
  ASSERT_EQ(reported.size(), 1u) << "calls in the frame it was stopped in: " << most;
  EXPECT_EQ(reported[0]->message.text(), "hscript:1: " + past);
  EXPECT_GT(most, static_cast<size_t>(rt::FrameTime::kUnreadEnds));

  // Calls that each take 20 ms, then run on past a look at the clock.
  auto busy = kit("function busy() {\n  advance(0.02);\n  for (i in 0...5000) {}\n}");
  busy->set(rt::String("advance"), vxtest::DrivenScriptClock::advancer());
  for (int i = 0; i < 4; ++i) {
    rt::FrameTime::beginFrame();
    for (int call = 0; call < 2; ++call) EXPECT_TRUE(busy->call(rt::String("busy"))->succeeded) << i << " " << call;
  }
  rt::FrameTime::beginFrame();
  EXPECT_TRUE(busy->call(rt::String("busy"))->succeeded);
  EXPECT_TRUE(busy->call(rt::String("busy"))->succeeded);
  auto third = busy->call(rt::String("busy"));
  EXPECT_FALSE(third->succeeded);
  ASSERT_EQ(third->exceptions->length(), 1);
  EXPECT_EQ(third->exceptions->get(0)->message.text(), "hscript:3: " + past);
  EXPECT_TRUE(busy->isDestroyed());
  ScriptKit::frameTimeBudget = saved;
}

// A call that takes the interpreter's memory past its limit (a setting, lowered here) fails
// where the block was refused, whatever the script catches, and its interpreter stops, as
// past the time budget; a single block past the limit is refused before it is taken.
TEST_F(KitErrors, ACallPastItsMemoryLimitFailsAndItsInterpreterStops) {
  if (!rt::heapTallyKept()) GTEST_SKIP() << "the sanitizer's allocator keeps no heap figures";
  const double saved = ScriptKit::memoryLimit;
  ScriptKit::memoryLimit = 8 * 1024 * 1024;
  const std::string past = ": the script was stopped: it ran past its memory limit of 8 MB";
  struct Case { const char* name; const char* code; int line; };
  const Case calls[] = {
      {"growing", "function f() {\n  var a = [];\n  while (true) a.push([1, 2, 3, 4, 5, 6, 7, 8]);\n}", 3},
      {"doubling", "function f() {\n  var s = 'x';\n  while (true) s = s + s;\n}", 3},
      {"caught", "function f() {\n  var a = [];\n  while (true) try { a.push(StringTools.lpad('', 'x', 100000)); } "
                 "catch (e:Dynamic) {}\n}", 3},
      {"oneBlock", "function f() {\n  return StringTools.lpad('', 'x', 1000000000);\n}", 2},
  };
  for (const Case& c : calls) {
    auto k = kit(c.code);
    auto r = k->call(rt::String("f"));
    EXPECT_FALSE(r->succeeded) << c.name;
    ASSERT_EQ(r->exceptions->length(), 1) << c.name;
    EXPECT_EQ(r->exceptions->get(0)->message.text(), "hscript:" + std::to_string(c.line) + past) << c.name;
    EXPECT_TRUE(k->isDestroyed()) << c.name;
  }
  // Top-level code, and a function the engine calls while no script runs.
  auto top = kit("var s = 'x';\nwhile (true) s += s;");
  EXPECT_EQ(top->parsingException->message.text(), "hscript:2" + past);
  EXPECT_TRUE(top->isDestroyed());
  auto held = kit("() -> {\n  return StringTools.lpad('', 'x', 1000000000);\n}");
  EXPECT_TRUE(rt::call(held->returnValue, {}).isNull());
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0]->message.text(), "hscript:2" + past);
  EXPECT_TRUE(held->isDestroyed());
  ScriptKit::memoryLimit = saved;
  EXPECT_EQ(kittest::run("var s = 'x'; for (i in 0...20) s += s; s.length"), "Int 1048576");
}

// The limit holds across an interpreter's calls: what each call made and what is still
// alive counts, wherever it is held (the interpreter's variables, the engine's hands), and
// what is freed, by whoever and whenever, counts no more. Each interpreter has its own.
TEST_F(KitErrors, TheMemoryLimitCountsWhatTheCallsKeptUntilItIsFreed) {
  if (!rt::heapTallyKept()) GTEST_SKIP() << "the sanitizer's allocator charges nothing to a script";
  const double saved = ScriptKit::memoryLimit;
  ScriptKit::memoryLimit = 8 * 1024 * 1024;
  const std::string past = "the script was stopped: it ran past its memory limit of 8 MB";
  std::vector<rt::Value> given;  // what the engine keeps of the scripts
  const rt::Value give = rt::closure([&](rt::Args args) {
    given.push_back(args.empty() ? rt::Value() : args[0]);
    return rt::Value();
  });
  const char* const oneMegabyte = "StringTools.lpad('', 'x', 1048576)";
  struct Case {
    const char* name;
    std::string code;
    bool stops;  // within 20 calls
    bool engineLetsGo;  // the engine drops what it was given after each call
  };
  const Case cases[] = {
      {"kept", "var kept = [];\nfunction f() {\n  kept.push(" + std::string(oneMegabyte) + ");\n}", true, false},
      {"replaced", "var kept = [];\nfunction f() {\n  kept = [" + std::string(oneMegabyte) + "];\n}", false, false},
      {"given", "function f() {\n  give(" + std::string(oneMegabyte) + ");\n}", true, false},
      {"givenAndDropped", "function f() {\n  give(" + std::string(oneMegabyte) + ");\n}", false, true},
  };
  for (const Case& c : cases) {
    auto k = kit(c.code);
    k->set(rt::String("give"), give);
    int calls = 0;
    rt::Ref<scriptkit::CallResult> r;
    while (calls < 20) {
      ++calls;
      r = k->call(rt::String("f"));
      if (c.engineLetsGo) given.clear();
      if (!r->succeeded) break;
    }
    if (c.stops) {
      EXPECT_FALSE(r->succeeded) << c.name;
      EXPECT_LE(calls, 9) << c.name;  // eight of a megabyte and a little
      ASSERT_EQ(r->exceptions->length(), 1) << c.name;
      EXPECT_NE(r->exceptions->get(0)->message.text().find(past), std::string::npos) << c.name;
      EXPECT_TRUE(k->isDestroyed()) << c.name;
    } else {
      EXPECT_TRUE(r->succeeded) << c.name << ": " << r->exceptions->get(0)->message.text();
      EXPECT_EQ(calls, 20) << c.name;
      EXPECT_FALSE(k->isDestroyed()) << c.name;
    }
    given.clear();
  }
  // One interpreter near its limit leaves another its own (a megabyte of text takes half
  // again in the heap, and twice that while it is made: three of them come near eight).
  auto near = kit("var kept = [];\nfunction f() { for (i in 0...3) kept.push(StringTools.lpad('', 'x', 1048576)); }");
  auto other = kit("var kept = [];\nfunction f() { for (i in 0...3) kept.push(StringTools.lpad('', 'x', 1048576)); }");
  EXPECT_TRUE(near->call(rt::String("f"))->succeeded);
  EXPECT_TRUE(other->call(rt::String("f"))->succeeded);
  ScriptKit::memoryLimit = saved;
}

// The interpreters a script makes are its own: what they keep counts against the maker's
// limit too, whoever calls them, so making more of them gives no more room; the maker and
// the one whose block was refused both stop.
TEST_F(KitErrors, WhatAScriptsOwnInterpretersKeepCountsAgainstItsMemoryLimit) {
  if (!rt::heapTallyKept()) GTEST_SKIP() << "the sanitizer's allocator charges nothing to a script";
  const double saved = ScriptKit::memoryLimit;
  ScriptKit::memoryLimit = 8 * 1024 * 1024;
  const std::string past = "the script was stopped: it ran past its memory limit of 8 MB";
  const std::string keeper =
      "var kept = [];\nfunction f() { for (i in 0...2) kept.push(StringTools.lpad('', 'x', 1048576)); }";
  struct Case {
    const char* name;
    const char* maker;  // makes an interpreter of the keeper's text and keeps it in "made"
    bool engineCalls;   // its "f" is then called from outside, else by the maker's own code
  };
  const Case cases[] = {
      {"calledByTheMaker", "var made = [];\nfunction f(text) {\n  var k = new scriptkit.ScriptKit(text);\n"
                           "  made.push(k);\n  k.call('f');\n}", false},
      {"calledByTheEngine", "var made = [];\nfunction f(text) {\n  made.push(new scriptkit.ScriptKit(text));\n"
                            "  return made[made.length - 1];\n}", true},
      {"madeByWhatItMade", "var made = [];\nfunction f(text) {\n  var k = new scriptkit.ScriptKit('');\n"
                           "  made.push(k);\n  var inner = k.doString('new scriptkit.ScriptKit(\"\")');\n"
                           "  made.push(inner);\n  inner.doString(text);\n  inner.call('f');\n}", false},
  };
  for (const Case& c : cases) {
    auto maker = kit(c.maker);
    int calls = 0;
    rt::Ref<scriptkit::CallResult> r;
    while (calls < 12 && !maker->isDestroyed()) {
      ++calls;
      r = maker->call(rt::String("f"), rt::make<rt::DynArray>(rt::ValueList{rt::Value(rt::String(keeper))}));
      if (c.engineCalls && r->succeeded) {
        auto made = rt::Ref<ScriptKit>(rt::dynamicCast<ScriptKit>(r->returnValue.asObject()));
        ASSERT_TRUE(made) << c.name;
        r = made->call(rt::String("f"));
        if (!r->succeeded) {
          EXPECT_TRUE(made->isDestroyed()) << c.name;
        }
      }
      if (!r->succeeded) break;
    }
    EXPECT_FALSE(r->succeeded) << c.name << " after " << calls << " calls";
    EXPECT_LE(calls, 5) << c.name;  // two megabytes and a little each
    ASSERT_GE(r->exceptions->length(), 1) << c.name;
    EXPECT_NE(r->exceptions->get(0)->message.text().find(past), std::string::npos)
        << c.name << ": " << r->exceptions->get(0)->message.text();
    EXPECT_TRUE(maker->isDestroyed()) << c.name;
  }
  ScriptKit::memoryLimit = saved;
}

// The time an interpreter's own interpreters take in a frame is the maker's: calls of the
// made one from outside add to the maker's frame, and once past, both stop.
TEST_F(KitErrors, TheTimeAScriptsOwnInterpretersTakeCountsInItsFrame) {
  const double saved = ScriptKit::frameTimeBudget;
  ScriptKit::frameTimeBudget = 0.05;
  const vxtest::DrivenScriptClock clock;
  const std::string past = "the script was stopped: it ran past its time budget of 0.05 s in one frame";
  const char* const busy = "function busy() {\n  advance(0.02);\n  for (i in 0...5000) {}\n}";
  auto maker = kit(std::string(busy) +
                   "\nfunction make() {\n  var k = new scriptkit.ScriptKit('" +
                   "function busy() { advance(0.02); for (i in 0...5000) {} }');\n"
                   "  k.set('advance', advance);\n  return k;\n}");
  maker->set(rt::String("advance"), vxtest::DrivenScriptClock::advancer());
  rt::FrameTime::beginFrame();
  auto made = rt::Ref<ScriptKit>(rt::dynamicCast<ScriptKit>(maker->call(rt::String("make"))->returnValue.asObject()));
  ASSERT_TRUE(made);
  rt::FrameTime::beginFrame();
  EXPECT_TRUE(maker->call(rt::String("busy"))->succeeded);
  EXPECT_TRUE(made->call(rt::String("busy"))->succeeded);
  auto third = made->call(rt::String("busy"));
  EXPECT_FALSE(third->succeeded);
  ASSERT_EQ(third->exceptions->length(), 1);
  EXPECT_NE(third->exceptions->get(0)->message.text().find(past), std::string::npos)
      << third->exceptions->get(0)->message.text();
  EXPECT_TRUE(made->isDestroyed());
  // The maker's account is past too: its next call stops it.
  auto afterwards = maker->call(rt::String("busy"));
  EXPECT_FALSE(afterwards->succeeded);
  EXPECT_TRUE(maker->isDestroyed());
  ScriptKit::frameTimeBudget = saved;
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
